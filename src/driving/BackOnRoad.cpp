#include "driving/BackOnRoad.h"

#include <algorithm>
#include <cmath>

#include "driving/RouteGuide.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/physics/VehiclePhysics.h"
#include "platform/ui/Image.h"

namespace sl {

namespace {
// Slower than this, or less far than `kMoved` from where it stopped, the bus has not moved.
constexpr float kStill = 0.5f;
constexpr float kMoved = 1.5f;
constexpr float kThrottleHeld = 0.1f;
// A lane point is kept this far from the junctions at either end of its road.
constexpr float kClearOfJunction = 16;
}  // namespace

void BackOnRoad::onFrame() {
    if (!bus_ || !bus_->activeInHierarchy()) bus_ = world().findWithTag("Player");
    GameObject* bus = bus_.get();
    VehiclePhysics* vehicle = bus ? bus->getComponent<VehiclePhysics>() : nullptr;
    const float dt = world().time().deltaTime;

    if (phase_ != Phase::Clear) {
        // The fade follows real time, so that it ends even while the game stands still.
        fadeTime_ += world().time().unscaledDeltaTime;
        const float span = std::max(fadeSeconds, 1e-3f);
        if (phase_ == Phase::Out) {
            setFade(std::min(1.0f, fadeTime_ / span));
            if (fadeTime_ >= span) {
                place();
                phase_ = Phase::In;
                fadeTime_ = 0;
            }
        } else {
            setFade(std::max(0.0f, 1.0f - fadeTime_ / span));
            if (fadeTime_ >= span) {
                phase_ = Phase::Clear;
                if (fade) fade->gameObject().setActive(false);
            }
        }
        return;
    }

    if (!vehicle || vehicle->paused) {
        still_ = 0;
        if (button) button->setActive(false);
        return;
    }
    const bool held = std::fabs(vehicle->throttleInput()) > kThrottleHeld;
    const bool moving = std::fabs(vehicle->forwardSpeed()) > kStill || distance(bus->position(), stuckAt_) > kMoved;
    if (moving) {
        still_ = 0;
        stuckAt_ = bus->position();
        if (button) button->setActive(false);
        return;
    }
    if (held) still_ += dt;
    if (still_ >= stuckSeconds && button && !button->activeSelf()) button->setActive(true);
}

void BackOnRoad::BackOnTheRoad() {
    if (phase_ != Phase::Clear) return;
    if (button) button->setActive(false);
    phase_ = Phase::Out;
    fadeTime_ = 0;
    if (fade) fade->gameObject().setActive(true);
    setFade(0);
}

bool BackOnRoad::lanePlace(Vec3& position, Vec3& forward) const {
    GameObject* bus = bus_.get();
    const RouteGuide* g = guide.get();
    if (!bus || !g || g->graph.links.empty()) return false;
    // Which way the route leaves the bus; without a route, the way the bus faces.
    Vec3 heading = bus->forward();
    const std::vector<Vec3>& route = g->route;
    for (size_t i = 1; i < route.size(); ++i) {
        Vec3 d = route[i] - route[0];
        d.y = 0;
        if (d.length() > 1) {
            heading = d;
            break;
        }
    }
    const RoadPlace at = g->locate(bus->position(), heading);
    if (at.link < 0) return false;
    const RoadGraph::Link& l = g->graph.links[size_t(at.link)];
    const Vec3 a = g->graph.nodes[size_t(l.from)], b = g->graph.nodes[size_t(l.to)];
    Vec3 ab = b - a;
    ab.y = 0;
    const float len = ab.length();
    if (len < 1e-3f) return false;
    float t = at.t;
    if (len > 2 * kClearOfJunction) t = std::clamp(t, kClearOfJunction / len, 1 - kClearOfJunction / len);
    forward = ab / len;
    const Vec3 right = cross(Vec3::up(), forward);
    position = a + (b - a) * t + right * laneOffset;
    position.y = a.y + (b.y - a.y) * t;
    return true;
}

void BackOnRoad::place() {
    GameObject* bus = bus_.get();
    VehiclePhysics* vehicle = bus ? bus->getComponent<VehiclePhysics>() : nullptr;
    Vec3 p, f;
    if (!vehicle || !lanePlace(p, f)) return;
    vehicle->placeAt(p, f);
    still_ = 0;
    stuckAt_ = p;
}

void BackOnRoad::setFade(float alpha) {
    if (!fade) return;
    Color c = fade->color;
    c.a = alpha;
    fade->color = c;
}

}  // namespace sl

using sl::BackOnRoad;

SL_REGISTER_CLASS(BackOnRoad) { c.op("BackOnTheRoad", &BackOnRoad::BackOnTheRoad); }
