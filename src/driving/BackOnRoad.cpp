#include "driving/BackOnRoad.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "driving/RouteGuide.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehiclePhysics.h"
#include "platform/ui/Image.h"

namespace sl {

namespace {
// Slower than this, and less far than `kMoved` from where it stopped, the bus has not moved. The
// speed is smoothed over `kSpeedSmoothing` seconds first: pressed against a kerb or a pole the
// contact jitters, and the speed it reports flickers either way while the bus goes nowhere.
constexpr float kStill = 0.5f;
constexpr float kMoved = 1.5f;
constexpr float kSpeedSmoothing = 0.25f;
constexpr float kThrottleHeld = 0.1f;
constexpr float kHeldGrace = 0.25f;
// A lane point is kept this far from the junctions at either end of its road.
constexpr float kClearOfJunction = 16;
// Another vehicle closer than this to the lane point, along the lane and across it, is in the way
// of a bus put down there; the point then moves back this far at a time.
constexpr float kClearAlong = 11;
constexpr float kClearAcross = 3;
constexpr float kStepBack = 5;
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
    // Held counts for a moment after it lets go: a bus rocking against a kerb reads the pedal as a
    // brake whenever it rolls back, and the throttle it is given flickers with it.
    sinceHeld_ = std::fabs(vehicle->throttleInput()) > kThrottleHeld ? 0 : sinceHeld_ + dt;
    const bool held = sinceHeld_ < kHeldGrace;
    smoothSpeed_ += (vehicle->forwardSpeed() - smoothSpeed_) * (1.0f - std::exp(-dt / kSpeedSmoothing));
    const bool moving = std::fabs(smoothSpeed_) > kStill || distance(bus->position(), stuckAt_) > kMoved;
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
    // The nearest road; of its two lanes, the one from which the way to the next stop is
    // shortest, so that the bus is not put facing away from its route. Without a stop, the
    // lane the bus already faces along.
    const RoadPlace near = g->locate(bus->position(), bus->forward());
    if (near.link < 0) return false;
    const auto& links = g->graph.links;
    const RoadGraph::Link& nl = links[size_t(near.link)];
    int reverse = -1;
    for (size_t i = 0; i < links.size(); ++i)
        if (links[i].from == nl.to && links[i].to == nl.from) reverse = int(i);
    const RoadPlace candidates[2] = {near, {reverse, 1 - near.t}};
    float best = std::numeric_limits<float>::infinity();
    RoadPlace chosen;
    for (const RoadPlace& c : candidates) {
        if (c.link < 0) continue;
        const RoadGraph::Link& l = links[size_t(c.link)];
        const float len = distance(g->graph.nodes[size_t(l.from)], g->graph.nodes[size_t(l.to)]);
        if (len < 1e-3f) continue;
        float t = c.t;
        if (len > 2 * kClearOfJunction) t = std::clamp(t, kClearOfJunction / len, 1 - kClearOfJunction / len);
        const float metres = g->metresToNextStop({c.link, t});
        // The first candidate is the lane the bus is lined up with: it stands unless the other
        // is shorter to the stop.
        if (chosen.link >= 0 && !(metres < best)) continue;
        best = metres;
        chosen = {c.link, t};
    }
    if (chosen.link < 0) return false;

    const RoadGraph::Link& l = links[size_t(chosen.link)];
    const Vec3 a = g->graph.nodes[size_t(l.from)], b = g->graph.nodes[size_t(l.to)];
    Vec3 ab = b - a;
    ab.y = 0;
    const float len = ab.length();
    forward = ab / len;
    const Vec3 right = cross(Vec3::up(), forward);
    auto at = [&](float t) {
        Vec3 p = a + (b - a) * t + right * laneOffset;
        p.y = a.y + (b.y - a.y) * t;
        return p;
    };
    // Not onto another vehicle: cars queue at the lights just where a lane point near a junction
    // falls, and a bus put down on one stands on it with its wheels in the air. Back along the
    // lane, a car's length at a time, to the first place the bus's length is clear.
    std::vector<const Rigidbody*> others;
    for (const Rigidbody* rb : world().findComponents<Rigidbody>())
        if (&rb->gameObject() != bus) others.push_back(rb);
    auto clear = [&](Vec3 p) {
        for (const Rigidbody* rb : others) {
            const Vec3 d = rb->gameObject().position() - p;
            if (std::fabs(dot(d, forward)) < kClearAlong && std::fabs(dot(d, right)) < kClearAcross) return false;
        }
        return true;
    };
    const float lowest = len > 2 * kClearOfJunction ? kClearOfJunction / len : 0.0f;
    position = at(chosen.t);
    for (float t = chosen.t; t >= lowest; t -= kStepBack / len)
        if (clear(at(t))) {
            position = at(t);
            break;
        }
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
    smoothSpeed_ = 0;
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
