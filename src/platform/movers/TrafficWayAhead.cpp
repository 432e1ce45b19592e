// The way ahead of a traffic vehicle: where along its route the front bumper is, and the points
// of the route from there out to the lookout's range.

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/movers/AiCarController.h"
#include "platform/movers/TrafficVehicleController.h"
#include "platform/movers/WaypointMover.h"
#include "platform/movers/WaypointPath.h"

namespace sl {

const WaypointPath* TrafficVehicleController::route() const {
    const WaypointPath* r = nullptr;
    if (const AiCarController* car = car_.get()) r = car->route.get();
    // A mover running its route backwards looks straight ahead instead.
    else if (const WaypointMover* m = mover_.get(); m && !m->reverse)
        r = m->path.get();
    return r && r->count() >= 2 ? r : nullptr;
}

float TrafficVehicleController::routeAlong(const WaypointPath& r) const {
    if (const AiCarController* car = car_.get()) return car->routePosition();
    // A mover heads straight for its current waypoint from the one before it.
    const size_t n = r.count();
    const size_t to = size_t(std::clamp(mover_->currentWaypoint(), 0, int(n) - 1));
    if (to == 0 && !r.loop) return 0;
    const size_t from = (to + n - 1) % n;
    const std::vector<Vec3>& pts = r.points();
    const Vec3 a = pts[from], b = pts[to];
    const Vec3 ab{b.x - a.x, 0, b.z - a.z};
    const Vec3 p = gameObject().position();
    const float len2 = ab.sqrLength();
    const float t = len2 > 1e-8f ? std::clamp(dot(Vec3{p.x - a.x, 0, p.z - a.z}, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return r.distanceAt(from) + t * std::sqrt(len2);
}

const TrafficVehicleController::WayStart* TrafficVehicleController::wayStart() const {
    const WaypointPath* r = route();
    if (!r) return nullptr;
    const Time& t = time();
    if (start_.time == t.fixedTime && start_.frame == t.frameCount && start_.route == r) return &start_;
    start_.time = t.fixedTime;
    start_.frame = t.frameCount;
    start_.route = r;

    const std::vector<Vec3>& pts = r->points();
    const std::vector<float>& at = r->distances();
    const size_t n = pts.size();
    const float total = r->length();
    const size_t legs = r->loop ? n : n - 1;
    float s = routeAlong(*r) + bodyLength() * 0.5f;
    if (r->loop && total > 0) {
        s = std::fmod(s, total);
        if (s < 0) s += total;
    }
    auto legEnd = [&](size_t i) { return i + 1 < n ? at[i + 1] : total; };
    // The first leg that ends past the bumper (the last one if none does): the distances grow
    // along the route. Past the end of an open route the bumper is held at its end.
    size_t leg = 0;
    if (!std::isnan(s)) {
        const auto first = at.begin() + 1;
        leg = size_t(std::upper_bound(first, at.begin() + ptrdiff_t(legs), s) - first);
    }
    if (s > legEnd(leg) && !(r->loop && total > 0)) s = legEnd(leg);
    start_.leg = leg;
    start_.along = s;
    const Vec3 a = pts[leg], b = pts[leg + 1 < n ? leg + 1 : 0];
    const float from = at[leg], len = legEnd(leg) - from;
    start_.point = len > 1e-6f ? lerp(a, b, std::clamp((s - from) / len, 0.0f, 1.0f)) : a;
    return &start_;
}

const TrafficLookout::Way* TrafficVehicleController::pathAhead() const { return pathAhead(wayStart()); }

const TrafficLookout::Way* TrafficVehicleController::pathAhead(const WayStart* start) const {
    if (!start) return nullptr;
    const Time& t = time();
    if (pathTime_ == t.fixedTime && pathFrame_ == t.frameCount) return &path_;
    pathTime_ = t.fixedTime;
    pathFrame_ = t.frameCount;

    // A car standing where it stood the step before has the same way ahead.
    const WaypointPath* r = start->route;
    const uint64_t version = r->geometryVersion();
    if (pathFor_.route == r && pathFor_.version == version && pathFor_.leg == start->leg &&
        pathFor_.along == start->along && pathFor_.range == lookout.range)
        return &path_;
    pathFor_ = {r, version, start->leg, start->along, lookout.range};

    // Walk the route's legs from the front bumper on, rather than looking every point up afresh.
    const std::vector<Vec3>& pts = r->points();
    const std::vector<float>& at = r->distances();
    const size_t n = pts.size();
    const float total = r->length();
    const size_t legs = r->loop ? n : n - 1;
    auto legEnd = [&](size_t i) { return i + 1 < n ? at[i + 1] : total; };
    float s = start->along;
    size_t leg = start->leg;

    path_.points.clear();
    constexpr float kFar = TrafficLookout::kNone;
    float minX = kFar, maxX = -kFar, minZ = kFar, maxZ = -kFar;
    // The leg under the walk, read again only when the walk runs past its end.
    Vec3 a, b;
    float from = 0, end = 0, len = 0;
    auto enter = [&](size_t i) {
        a = pts[i], b = pts[i + 1 < n ? i + 1 : 0];
        from = at[i], end = legEnd(i), len = end - from;
    };
    enter(leg);
    for (float walked = 0; walked <= lookout.range; walked += kPathStep, s += kPathStep) {
        while (s > end) {
            if (leg + 1 < legs) {
                enter(++leg);
            } else if (r->loop && total > 0) {
                enter(leg = 0);
                s -= total;
            } else {
                s = end;
                break;
            }
        }
        const Vec3 p = len > 1e-6f ? lerp(a, b, std::clamp((s - from) / len, 0.0f, 1.0f)) : a;
        path_.points.push_back(p);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
    path_.minX = minX, path_.maxX = maxX, path_.minZ = minZ, path_.maxZ = maxZ;
    return &path_;
}

}  // namespace sl
