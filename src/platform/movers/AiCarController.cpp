#include "platform/movers/AiCarController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Time.h"
#include "platform/movers/MoverBody.h"
#include "platform/movers/WaypointPath.h"

namespace sl {

SL_REGISTER_CLASS(AiCarController) {
    c.op("setHold", &AiCarController::setHold).op("releaseHold", &AiCarController::releaseHold);
    c.check([](const AiCarController& self, std::vector<std::string>& out) {
        if (const WaypointPath* r = self.route.get(); r && r->count() < 2)
            out.push_back("AiCarController.route has fewer than two waypoints");
    });
}

namespace {

constexpr float kNoLimit = std::numeric_limits<float>::max();
// Turns gentler than this are taken at full speed.
constexpr float kStraightTurn = 10.0f;
// The front bumper stops this far short of a stop line.
constexpr float kStopLineMargin = 0.5f;

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

// Speed reached from `v` after braking at `rate` over `gap`, read backwards: the fastest one can
// go now and still be down to `v` after `gap` metres.
float approachSpeed(float v, float rate, float gap) { return std::sqrt(v * v + 2 * rate * std::max(gap, 0.0f)); }

// WaypointPath::forwardGap for two points of the route: their difference is already less than a
// lap, and then the remainder it would take is the difference itself.
float gapAlong(bool loop, float length, float a, float b) {
    const float d = b - a;
    if (!loop || length <= 0 || !(std::fabs(d) < length)) return WaypointPath::forwardGap(loop, length, a, b);
    return d < 0 ? d + length : d;
}

}  // namespace

void AiCarController::setRoute(GameObject* routeObject) {
    route = routeObject ? routeObject->getComponent<WaypointPath>() : nullptr;
}

void AiCarController::setHold(bool on) { hold_ = on; }

void AiCarController::holdAt(Vec3 point) {
    holdAtPoint_ = true;
    holdPoint_ = point;
}

void AiCarController::releaseHold() {
    hold_ = holdAtPoint_ = false;
    backing_ = 0;
}

void AiCarController::backUp(float metres) { backing_ = std::max(0.0f, metres); }

void AiCarController::onCreate() { ensureMoverBody(gameObject(), size, {0, size.y * 0.5f, 0}); }

void AiCarController::onDisable() {
    leave();
    speed_ = 0;
}

void AiCarController::onDestroy() { leave(); }

void AiCarController::join(WaypointPath* r) {
    joined_ = r;
    r->addDriver(this);
    const Vec3 pos = gameObject().position();
    along_ = r->project(pos);
    heightOffset_ = pos.y - r->pointAt(along_).y;
}

void AiCarController::leave() {
    if (WaypointPath* p = joined_.get()) p->removeDriver(this);
    joined_.reset();
}

void AiCarController::onPhysicsStep() {
    WaypointPath* r = route.get();
    bool joinedNow = false;
    if (r != joined_.get()) {
        leave();
        if (r && r->count() >= 2) {
            join(r);
            joinedNow = true;
        }
    }
    if (!joined_) {
        speed_ = 0;
        return;
    }

    const float dt = time().fixedDeltaTime;
    if (backing_ > 0) {
        // Walking pace backwards; a real car would too with the bus in its face.
        constexpr float kBackSpeed = 1.5f;
        speed_ = 0;
        float back = std::min(backing_, kBackSpeed * dt);
        if (!r->loop) back = std::min(back, along_);
        backing_ = back > 0 ? backing_ - back : 0;
        along_ -= back;
        if (r->loop && along_ < 0) along_ += r->length();
        place(*r);
        return;
    }
    const float target = targetSpeed(*r);
    if (speed_ < target)
        speed_ = acceleration > 0 ? std::min(target, speed_ + acceleration * dt) : target;
    else
        speed_ = braking > 0 ? std::max(target, speed_ - braking * dt) : target;

    if (speed_ <= 0 && !joinedNow) return;
    along_ += speed_ * dt;
    if (r->loop) {
        along_ = std::fmod(along_, r->length());
    } else if (const float end = r->distanceAt(r->count() - 1); along_ >= end) {
        along_ = end;
        speed_ = 0;
    }

    place(*r);
}

void AiCarController::place(const WaypointPath& r) {
    GameObject& o = gameObject();
    o.setPosition(r.pointAt(along_) + Vec3{0, heightOffset_, 0});
    // Facing along the chord under the car turns it smoothly through a corner instead of
    // snapping round at the waypoint.
    const float half = std::max(size.z * 0.5f, 0.5f);
    Vec3 heading = flat(r.pointAt(along_ + half) - r.pointAt(along_ - half));
    if (heading.sqrLength() < 1e-8f) heading = r.directionAt(along_);
    o.setRotation(Quat::lookRotation(heading.normalized()));
}

float AiCarController::targetSpeed(const WaypointPath& r) const {
    if (hold_) return 0;
    float v = std::max(maxSpeed, 0.0f);
    if (v <= 0) return 0;
    v = std::min(v, cornerLimit(r));
    v = std::min(v, followLimit(r));
    v = std::min(v, stopLineLimit(r));
    if (!r.loop) v = std::min(v, approachSpeed(0, braking, r.forwardGap(along_, r.distanceAt(r.count() - 1))));
    return v;
}

float AiCarController::cornerLimit(const WaypointPath& r) const {
    const float top = std::max(maxSpeed, 0.0f);
    const float slow = std::min(std::max(cornerSpeed, 0.0f), top);
    const float horizon = top * top / (2 * std::max(braking, 0.1f)) + size.z;
    // The car turns while its length is over the corner, from half a length before the waypoint
    // to half a length after it.
    const float half = size.z * 0.5f;
    float limit = kNoLimit;
    // Read once: this runs every step for every car.
    const std::vector<float>& turns = r.turns();
    const std::vector<float>& at = r.distances();
    const float length = r.length();
    auto corner = [&](size_t i) {
        const float turn = turns[i];
        if (turn <= kStraightTurn) return;
        float gap = gapAlong(r.loop, length, along_, at[i]);
        if (r.loop && gap > length - half) gap -= length;
        if (gap < -half || gap > horizon) return;
        // A right angle at cornerSpeed, gentler turns faster, hairpins slower still.
        float vc = lerpf(top, slow, clamp01((turn - kStraightTurn) / (90.0f - kStraightTurn)));
        if (turn > 90.0f) vc *= std::max(0.3f, (180.0f - turn) / 90.0f);
        limit = std::min(limit, approachSpeed(vc, braking, gap - half));
    };
    // Only the waypoints from half a length behind the car to the horizon can slow it. They lie
    // in route order, so look up that stretch (a metre wider, the test above has the last word)
    // instead of going over the whole route; on a loop the stretch may run over its start.
    const float from = along_ - half - 1, to = along_ + horizon + 1;
    auto stretch = [&](float lo, float hi) {
        for (auto it = std::lower_bound(at.begin(), at.end(), lo); it != at.end() && *it <= hi; ++it)
            corner(size_t(it - at.begin()));
    };
    if (turns.size() != at.size() || !std::isfinite(from) || !std::isfinite(to)) {
        for (size_t i = 0; i < turns.size(); ++i) corner(i);
    } else if (r.loop && length > 0) {
        if (to - from >= length) {
            for (size_t i = 0; i < turns.size(); ++i) corner(i);
        } else {
            // A corner seen twice counts once: the limit is the least of all.
            stretch(from, to);
            stretch(from + length, to + length);
            stretch(from - length, to - length);
        }
    } else {
        stretch(from, to);
    }
    return limit;
}

float AiCarController::followLimit(const WaypointPath& r) const {
    const float length = r.length();
    const float horizon = r.loop ? std::min(lookAhead, length * 0.5f) : lookAhead;
    float limit = kNoLimit;
    for (const AiCarController* other : r.drivers()) {
        if (other == this || !other->isActiveAndEnabled()) continue;
        const float gap = gapAlong(r.loop, length, along_, other->along_);
        if (gap <= 0 || gap > horizon) continue;
        const float bumpers = gap - (size.z + other->size.z) * 0.5f;
        const float spare = bumpers - followDistance;
        const float allowed = spare >= 0 ? other->speed_ + approachSpeed(0, braking, spare)
                                         : other->speed_ * clamp01(followDistance > 0 ? bumpers / followDistance : 0);
        limit = std::min(limit, allowed);
    }
    return limit;
}

float AiCarController::stopLineLimit(const WaypointPath& r) const {
    if (!holdAtPoint_) return kNoLimit;
    const float ahead = dot(flat(holdPoint_ - gameObject().position()), r.directionAt(along_));
    if (ahead < 0) return kNoLimit;
    return approachSpeed(0, braking, ahead - size.z * 0.5f - kStopLineMargin);
}

}  // namespace sl
