/*
 * Moves an object in a straight line over the ground, one physics step at a time. setDestination()
 * only stores the target; each step measures the distance afresh, ramps the speed, moves, and
 * records the velocity that currentSpeed() reports. Arrival does not clear the path: hasPath()
 * stays true until resetPath().
 */
#include "platform/movers/NavAgent.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Time.h"
#include "platform/movers/MoverBody.h"

namespace sl {

SL_REGISTER_CLASS(NavAgent) {}

namespace {

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

float yawOf(Vec3 dir) { return std::atan2(dir.x, dir.z) * kRad2Deg; }

}  // namespace

void NavAgent::onCreate() { ensureMoverBody(gameObject(), {radius * 2, height, radius * 2}, {0, height * 0.5f, 0}); }

void NavAgent::onDisable() {
    rampSpeed_ = 0;
    velocity_ = {};
}

void NavAgent::setDestination(Vec3 p) {
    destination_ = p;
    hasPath_ = true;
}

void NavAgent::resetPath() {
    hasPath_ = false;
    rampSpeed_ = 0;
    velocity_ = {};
}

float NavAgent::remainingDistance() const {
    return hasPath_ ? flat(destination_ - gameObject().position()).length() : 0.0f;
}

bool NavAgent::reached() const { return hasPath_ && remainingDistance() <= stoppingDistance + 1e-4f; }

void NavAgent::warp(Vec3 p) { gameObject().setPosition(p); }

void NavAgent::onPhysicsStep() {
    const float dt = time().fixedDeltaTime;
    GameObject& o = gameObject();
    const Vec3 to = flat(destination_ - o.position());
    const float dist = to.length();
    const float room = dist - std::max(stoppingDistance, 0.0f);
    const float cruise = std::max(std::min(speed, speedLimit), 0.0f);
    // Past this test dist exceeds 1e-4 and dt is positive, so neither division below is by zero.
    if (!hasPath_ || isStopped || room <= 1e-4f || cruise <= 0 || dt <= 0) {
        rampSpeed_ = 0;
        velocity_ = {};
        return;
    }
    if (acceleration <= 0 || rampSpeed_ >= cruise)
        rampSpeed_ = cruise;
    else
        rampSpeed_ = std::min(cruise, rampSpeed_ + acceleration * dt);

    const Vec3 dir = to / dist;
    // Capping at room prevents overshoot: 3.5 m/s over 0.02 s is 0.07 m, but with 0.05 m left the
    // agent moves 0.05 m and reports 2.5 m/s.
    const float step = std::min(rampSpeed_ * dt, room);
    o.translate(dir * step);
    velocity_ = dir * (step / dt);

    if (!updateRotation) return;
    const float have = yawOf(flat(o.forward()));
    float turn = yawOf(dir) - have;
    // Wraps the turn to the shorter way round: from 170 to -170 degrees is -340, which becomes 200
    // after the remainder and then 20.
    turn = std::fmod(turn + 540.0f, 360.0f) - 180.0f;
    const float most = angularSpeed > 0 ? angularSpeed * dt : 360.0f;
    o.setRotation(Quat::euler(0, have + std::clamp(turn, -most, most), 0));
}

}  // namespace sl
