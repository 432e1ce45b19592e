#include "driving/RouteGuide.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>
#include <string>
#include <utility>

#include "driving/BayGuide.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/Text.h"

namespace sl {

namespace {

constexpr Color kStopColour{1, 0.78f, 0.1f, 1};
constexpr Color kBusColour{0.25f, 0.85f, 1, 1};
// Where the edge arrow may stand, in reference pixels from the centre: inside the screen, below
// the top row of buttons and above the wheel and pedals.
constexpr float kArrowHalfWidth = 560;
constexpr float kArrowTop = 200;
constexpr float kArrowBottom = 60;
// How far past its stop, along the same lane, the bus is still sent back to it rather than round.
constexpr float kBackUpReach = 25;
// How far along the route the edge arrow looks: about two seconds at town speed, so it turns as
// the bus reaches the junction, not while the turn is still a block away.
constexpr float kArrowReach = 30;

float flatLength(Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); }

std::string metresText(float metres) {
    // Far off in tens of metres, since a readout that changes every frame is harder to read than
    // a coarse one; closer in, finer steps, down to single metres as the bus slows for the bay.
    const float step = metres >= 200 ? 10.0f : metres >= 50 ? 5.0f : 1.0f;
    const long shown = std::max(0L, std::lround(metres / step) * long(step));
    return std::to_string(shown) + " m";
}

}  // namespace

RoadPlace RouteGuide::locate(Vec3 p, Vec3 heading) const {
    RoadPlace best;
    float bestScore = std::numeric_limits<float>::max();
    const float h = flatLength(heading);
    for (size_t i = 0; i < graph.links.size(); ++i) {
        const RoadGraph::Link& l = graph.links[i];
        const Vec3 a = graph.nodes[size_t(l.from)], b = graph.nodes[size_t(l.to)];
        const Vec3 ab = b - a;
        const float len = flatLength(ab);
        if (len < 1e-3f) continue;
        const Vec3 d{ab.x / len, 0, ab.z / len};
        const float t = std::clamp(((p.x - a.x) * d.x + (p.z - a.z) * d.z) / len, 0.0f, 1.0f);
        const Vec3 q = a + ab * t;
        const float lateral = flatLength(p - q);
        const float along = h > 1e-3f ? (heading.x * d.x + heading.z * d.z) / h : 1.0f;
        // Off the road's width counts heavily, running against the link a little: at a crossing
        // the road the bus is lined up with wins.
        const float score = lateral + (lateral > graph.halfWidth ? 1000.0f : 0.0f) + (1.0f - along) * 8.0f;
        if (score < bestScore) {
            bestScore = score;
            best = {int(i), t};
        }
    }
    return best;
}

std::vector<int> RouteGuide::shortestRoute(const RoadPlace& from, const RoadPlace& to, float& metres) const {
    metres = 0;
    if (from.link < 0 || to.link < 0) return {};
    const auto& links = graph.links;
    const RoadGraph::Link& start = links[size_t(from.link)];
    const RoadGraph::Link& goal = links[size_t(to.link)];
    if (from.link == to.link && to.t >= from.t) {
        metres = (to.t - from.t) * start.length;
        return {};
    }
    // A bus that has run a little past its stop backs up to it: sent round the block, the readout
    // would put the stop the bus stands beside the better part of a kilometre away.
    if (from.link == to.link && (from.t - to.t) * start.length <= kBackUpReach) {
        metres = (from.t - to.t) * start.length;
        return {};
    }
    // Over links rather than nodes, so that no step turns straight back, except where the road
    // ends and turning is the only way on.
    auto successors = [&](int li, auto&& fn) {
        const RoadGraph::Link& l = links[size_t(li)];
        int ways = 0;
        for (const RoadGraph::Link& m : links) ways += m.from == l.to ? 1 : 0;
        for (size_t m = 0; m < links.size(); ++m)
            if (links[m].from == l.to && (links[m].to != l.from || ways == 1)) fn(int(m));
    };
    std::vector<float> dist(links.size(), std::numeric_limits<float>::max());
    std::vector<int> prev(links.size(), -1);
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    const float first = (1.0f - from.t) * start.length;
    successors(from.link, [&](int m) {
        if (first < dist[size_t(m)]) {
            dist[size_t(m)] = first;
            open.push({first, m});
        }
    });
    while (!open.empty()) {
        auto [d, li] = open.top();
        open.pop();
        if (d > dist[size_t(li)]) continue;
        if (li == to.link) {
            metres = d + to.t * goal.length;
            std::vector<int> nodes;
            for (int at = li; at >= 0; at = prev[size_t(at)]) nodes.insert(nodes.begin(), links[size_t(at)].from);
            return nodes;
        }
        const float next = d + links[size_t(li)].length;
        const int from = li;  // clang 14 cannot capture a structured binding
        successors(li, [&](int m) {
            if (next < dist[size_t(m)]) {
                dist[size_t(m)] = next;
                prev[size_t(m)] = from;
                open.push({next, m});
            }
        });
    }
    metres = std::numeric_limits<float>::infinity();
    return {};
}

float RouteGuide::metresToNextStop(const RoadPlace& from) const {
    const GameObject* stop = current_.get();
    if (!stop || nextStop.empty()) return std::numeric_limits<float>::infinity();
    float metres = 0;
    shortestRoute(from, locate(stop->position(), stop->forward()), metres);
    return metres;
}

namespace {
bool unserved(const GameObject* stop) {
    return stop && stop->activeSelf() && stop->childCount() > 0 && stop->child(0)->activeSelf();
}
}  // namespace

// Either drawn stop may be served first: the guide takes the one nearest by road and keeps to it
// until it is served, so the readout does not flip between two stops at similar distances.
GameObject* RouteGuide::chooseNextStop(GameObject* bus) {
    if (unserved(current_.get())) return current_.get();
    current_ = nullptr;
    const RoadPlace here = locate(bus->position(), bus->forward());
    float best = std::numeric_limits<float>::max();
    for (const ObjRef& s : stops) {
        GameObject* stop = s.get();
        if (!unserved(stop)) continue;
        float metres = 0;
        shortestRoute(here, locate(stop->position(), stop->forward()), metres);
        if (!std::isfinite(metres)) metres = 1e6f + flatLength(stop->position() - bus->position());
        if (metres < best) {
            best = metres;
            current_ = stop;
        }
    }
    return current_.get();
}

void RouteGuide::updateRoute(GameObject* bus, GameObject* stop) {
    const RoadPlace here = locate(bus->position(), bus->forward());
    const bool moved = here.link != lastBusPlace_.link || stop != lastStopObj_;
    if (stop != lastStopObj_) stopPlace_ = locate(stop->position(), stop->forward());
    float metres = 0;
    std::vector<int> nodes = shortestRoute(here, stopPlace_, metres);
    // Also when the stop falls behind on the same road (or comes up ahead on it): the way there
    // then turns from straight on into round the block, or back.
    if (moved || nodes.empty() != nodes_.empty()) nodes_ = std::move(nodes);
    lastBusPlace_ = here;
    lastStopObj_ = stop;
    distance = std::isfinite(metres) ? metres : flatLength(stop->position() - bus->position());

    route.clear();
    route.push_back(bus->position());
    for (int n : nodes_) route.push_back(graph.nodes[size_t(n)]);
    route.push_back(stop->position());
}

Vec2 RouteGuide::wayAhead(const std::vector<Vec3>& route, Vec3 cameraForward, float reach) {
    if (route.empty()) return {0, 1};
    Vec3 at = route.back();
    float left = reach;
    for (size_t i = 1; i < route.size(); ++i) {
        const Vec3 leg{route[i].x - route[i - 1].x, 0, route[i].z - route[i - 1].z};
        const float len = flatLength(leg);
        if (len >= left) {
            at = route[i - 1] + leg * (left / len);
            break;
        }
        left -= len;
    }
    const Vec3 v{at.x - route[0].x, 0, at.z - route[0].z};
    const float fl = flatLength(cameraForward);
    const Vec3 f = fl > 1e-4f ? Vec3{cameraForward.x / fl, 0, cameraForward.z / fl} : Vec3{0, 0, 1};
    const Vec2 d{v.x * f.z - v.z * f.x, v.x * f.x + v.z * f.z};
    const float len = d.length();
    return len > 1e-3f ? d / len : Vec2{0, 1};
}

void RouteGuide::updateEdgeArrow(const GameObject& stop) {
    GameObject* arrow = edgeArrow.get();
    if (!arrow) return;
    const Camera* cam = Camera::current(world());
    if (!cam || !cam->perspective) {
        arrow->setActive(false);
        return;
    }
    const GameObject& eye = cam->gameObject();
    const Vec3 local = eye.rotation().inverse() * (stop.position() + Vec3{0, 2, 0} - eye.position());
    const Vec2 screen = Canvas::screenSize(world());
    const float aspect = screen.y > 0 ? screen.x / screen.y : 16.0f / 9.0f;
    const float tanV = std::tan(cam->fieldOfView * 0.5f * kDeg2Rad), tanH = tanV * aspect;
    const bool inView =
        local.z > 0 && std::abs(local.x / local.z) < tanH * 0.9f && std::abs(local.y / local.z) < tanV * 0.9f;
    arrow->setActive(!inView);
    if (inView) return;
    const Vec2 dir = wayAhead(route, eye.forward(), kArrowReach);
    // Out from the middle of the allowed band to its edge.
    const float middle = (kArrowTop + kArrowBottom) * 0.5f, halfHeight = (kArrowTop - kArrowBottom) * 0.5f;
    const float sx = std::abs(dir.x) > 1e-6f ? kArrowHalfWidth / std::abs(dir.x) : 1e9f;
    const float sy = std::abs(dir.y) > 1e-6f ? halfHeight / std::abs(dir.y) : 1e9f;
    const float s = std::min(sx, sy);
    arrow->setLocalPosition({dir.x * s, middle + dir.y * s, 0});
    // The arrow's shape points up at rest.
    arrow->setLocalEulerAngles({0, 0, std::atan2(-dir.x, dir.y) * kRad2Deg});
}

void RouteGuide::updateMaps(GameObject* bus, GameObject* stop) {
    for (Minimap* m : {minimap.get(), fullMap.get()}) {
        if (!m) continue;
        m->marks.clear();
        if (!stop) {
            m->path.clear();
            continue;
        }
        m->path = route;
        m->marks.push_back({stop->position(), MapMarkShape::Pin, 0, kStopColour});
        if (m->fixedCentre && bus) {
            const Vec3 f = bus->forward();
            m->marks.push_back({bus->position(), MapMarkShape::Arrow, std::atan2(f.x, f.z) * kRad2Deg, kBusColour});
        }
    }
}

void RouteGuide::updateHint() {
    if (!hintPanel || !hintText) return;
    const double now = world().time().realTime;
    if (hintText->text != hintSeen_) {
        hintSeen_ = hintText->text;
        hintChangedAt_ = now;
    }
    hintPanel->setActive(!hintSeen_.empty() && now - hintChangedAt_ < hintSeconds);
}

void RouteGuide::onFrame() {
    updateHint();
    if (!bus_ || !bus_->activeInHierarchy()) bus_ = world().findWithTag("Player");
    GameObject* bus = bus_.get();
    GameObject* stop = bus ? chooseNextStop(bus) : nullptr;
    // A bus that pulls in at the other drawn stop first is helped there, and that stop is next.
    if (stop && bay && !bay->atBay(*bus, *stop))
        for (const ObjRef& s : stops)
            if (GameObject* other = s.get(); other != stop && unserved(other) && bay->atBay(*bus, *other) &&
                                             dot(bus->forward(), other->forward()) > 0.5f) {
                current_ = other;
                stop = other;
                break;
            }
    if (!stop) {
        nextStop.clear();
        distance = 0;
        route.clear();
        if (panel) panel->setActive(false);
        if (bay) bay->update(bus, nullptr);
        if (beacon) beacon->setActive(false);
        if (edgeArrow) edgeArrow->setActive(false);
        updateMaps(bus, nullptr);
        return;
    }
    nextStop = stop->name();
    updateRoute(bus, stop);
    if (panel) panel->setActive(true);
    std::string atBay;
    if (bay) {
        bay->update(bus, stop);
        atBay = bay->advice;
    }
    if (label) label->text = "Next stop: " + nextStop + " \xC2\xB7 " + (atBay.empty() ? metresText(distance) : atBay);
    // At the bay itself the beacon has done its work, and standing in the bay it would only rise
    // through the bus.
    if (beacon) {
        beacon->setActive(atBay.empty());
        beacon->setPosition(stop->position());
    }
    updateEdgeArrow(*stop);
    updateMaps(bus, stop);
}

}  // namespace sl

using sl::RouteGuide;

SL_REGISTER_CLASS(RouteGuide) {}
