/*
 * Each physics step measures how far the object is from waypoint current_, moves it there directly
 * or leaves the moving to an enabled NavAgent, and calls arrive() once it is close enough.
 * arrive() fires the waypoint's event, then picks the next index or ends the run. Handlers may
 * call start() or stop() from inside that event, so both raise generation_, which arrive()
 * compares afterwards.
 */
#include "platform/movers/WaypointMover.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Time.h"
#include "platform/movers/MoverBody.h"
#include "platform/movers/NavAgent.h"
#include "platform/movers/Waypoint.h"
#include "platform/movers/WaypointPath.h"

namespace sl {

SL_REGISTER_CLASS(WaypointMover) {
    // A mover without a path stands still; the traffic spawner's dormant templates get theirs
    // only when a copy is spawned.
    c.op("start", &WaypointMover::start)
        .op("stop", &WaypointMover::stop)
        .op("setStartWaypoint", &WaypointMover::setStartWaypoint)
        .op("setReverse", &WaypointMover::setReverse)
        .op("changeSpeed", &WaypointMover::changeSpeed);
    // A path with no waypoints fails for any index, 0 included.
    c.check([](const WaypointMover& self, std::vector<std::string>& out) {
        const WaypointPath* p = self.path.get();
        if (!p) return;
        if (self.startWaypoint < 0 || size_t(self.startWaypoint) >= p->count())
            out.push_back("WaypointMover.startWaypoint " + std::to_string(self.startWaypoint) +
                          " is outside its path of " + std::to_string(p->count()) + " waypoints");
    });
}

namespace {

// With 4 waypoints, 9 becomes 3 and -2 becomes 0. An empty path also gives 0, which is no valid
// index, so callers test count() before fetching a point.
int clampIndex(int i, size_t count) { return count == 0 ? 0 : std::clamp(i, 0, int(count) - 1); }

}  // namespace

NavAgent* WaypointMover::agent() const {
    NavAgent* a = gameObject().getComponent<NavAgent>();
    return a && a->enabled() ? a : nullptr;
}

void WaypointMover::onCreate() {
    if (!gameObject().getComponent<NavAgent>()) ensureMoverBody(gameObject(), {0.6f, 1.8f, 0.6f}, {0, 0.9f, 0});
    current_ = startWaypoint;
    moving_ = playOnStart;
}

void WaypointMover::onEnable() {
    if (NavAgent* a = agent(); a && moving_)
        if (WaypointPath* p = path.get(); p && p->count() > 0)
            a->setDestination(p->point(size_t(clampIndex(current_, p->count()))));
}

void WaypointMover::onDisable() {
    if (NavAgent* a = agent()) a->resetPath();
}

void WaypointMover::start() {
    const WaypointPath* p = path.get();
    current_ = p ? clampIndex(startWaypoint, p->count()) : startWaypoint;
    moving_ = true;
    ++generation_;
    if (NavAgent* a = agent(); a && p && p->count() > 0 && isActiveAndEnabled())
        a->setDestination(p->point(size_t(current_)));
}

void WaypointMover::stop() {
    moving_ = false;
    ++generation_;
    halt();
}

void WaypointMover::halt() {
    if (NavAgent* a = agent()) a->resetPath();
}

// Writes to the agent even while it is disabled, unlike agent(), so the speed holds once it is
// enabled.
void WaypointMover::changeSpeed(float metresPerSecond) {
    speed = metresPerSecond;
    if (NavAgent* a = gameObject().getComponent<NavAgent>()) a->speed = metresPerSecond;
}

void WaypointMover::onPhysicsStep() {
    WaypointPath* p = path.get();
    if (!moving_ || !p || p->count() == 0) return;
    current_ = clampIndex(current_, p->count());
    const Vec3 target = p->point(size_t(current_));
    GameObject& o = gameObject();

    bool arrived = false;
    if (NavAgent* a = agent()) {
        // Must precede the distance test, so that the remaining distance is measured to this
        // target and not to an earlier destination.
        if (!a->hasPath() || !(a->destination() == target)) a->setDestination(target);
        arrived = a->remainingDistance() <= std::max(a->stoppingDistance, 0.0f) + arriveDistance;
    } else {
        const Vec3 to = target - o.position();
        const float dist = to.length();
        const float step = std::max(speed, 0.0f) * time().fixedDeltaTime;
        // The second test prevents overshooting: at 10 m/s and a 0.02 s step, 0.15 m left is under
        // the 0.2 m step, so the object lands exactly on the target. It also catches a distance of
        // zero before the division below.
        if (dist <= arriveDistance || dist <= step) {
            o.setPosition(target);
            arrived = true;
        } else {
            o.translate(to * (step / dist));
        }
        const Vec3 ground{to.x, 0, to.z};
        if (faceDirection && step > 0 && ground.sqrLength() > 1e-8f)
            o.setRotation(Quat::lookRotation(ground.normalized()));
    }
    if (arrived) arrive(*p);
}

void WaypointMover::arrive(WaypointPath& p) {
    const int reached = current_;
    const unsigned gen = generation_;
    if (GameObject* w = p.waypoint(size_t(reached)))
        if (Waypoint* e = w->getComponent<Waypoint>()) e->onArrival.invoke(&gameObject());
    // The event stopped or restarted the mover, or the path went with it.
    if (gen != generation_ || !path) return;

    const int n = int(p.count());
    int next = reverse ? reached - 1 : reached + 1;
    if (next < 0 || next >= n) {
        // A loop of one waypoint stops too; otherwise it would arrive at the same point again
        // every step.
        if (!p.loop || n < 2) {
            moving_ = false;
            halt();
            return;
        }
        // Adding n keeps the remainder non-negative: with 4 waypoints, -1 becomes 3 and 4 becomes
        // 0.
        next = (next + n) % n;
    }
    current_ = next;
    if (NavAgent* a = agent(); a && isActiveAndEnabled()) a->setDestination(p.point(size_t(next)));
}

}  // namespace sl
