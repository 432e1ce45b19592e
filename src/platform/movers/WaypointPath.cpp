/*
 * Measures a route over waypoint objects and answers questions about it by distance travelled. The
 * point, length, distance and turn queries go through geometry(), which hands back the kept
 * measurement while it holds and otherwise refills it in place, so a reference taken earlier then
 * shows the new values. legAt() turns a distance into a leg and an offset for pointAt() and
 * directionAt(), while project() goes the other way, from a world position to a distance. The
 * driver list stands apart and holds plain pointers, so a driver must be taken off before it is
 * destroyed.
 */
#include "platform/movers/WaypointPath.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/movers/Waypoint.h"

namespace sl {

SL_REGISTER_CLASS(WaypointPath) {
    c.check([](const WaypointPath& self, std::vector<std::string>& out) {
        if (self.count() == 0) out.push_back("has no waypoints (neither a waypoint list nor children)");
        if (self.loop && self.count() == 1) out.push_back("is a loop of a single waypoint");
        for (size_t i = 0; i < self.waypoints.size(); ++i)
            if (!self.waypoints[i]) out.push_back("WaypointPath.waypoints[" + std::to_string(i) + "] is not set");
    });
}

namespace {

Vec3 flat(Vec3 v) { return {v.x, 0, v.z}; }

// Rounding can carry the cosine of parallel vectors just past 1, where acos gives NaN, hence the
// clamp. A vector too short to have a direction counts as no turn.
float angleBetween(Vec3 a, Vec3 b) {
    const float la = a.length(), lb = b.length();
    if (la < 1e-5f || lb < 1e-5f) return 0;
    return std::acos(std::clamp(dot(a, b) / (la * lb), -1.0f, 1.0f)) * kRad2Deg;
}

}  // namespace

size_t WaypointPath::count() const { return waypoints.empty() ? gameObject().childCount() : waypoints.size(); }

GameObject* WaypointPath::waypoint(size_t i) const {
    if (waypoints.empty()) return gameObject().child(i);
    return i < waypoints.size() ? waypoints[i].get() : nullptr;
}

// An unset list entry falls back to the path's own position, so the geometry still has one point
// per waypoint.
Vec3 WaypointPath::point(size_t i) const {
    const GameObject* w = waypoint(i);
    return w ? w->position() : gameObject().position();
}

BindingList& WaypointPath::events(size_t i) {
    GameObject* w = waypoint(i);
    Waypoint* e = w->getComponent<Waypoint>();
    if (!e) e = w->addComponent<Waypoint>();
    return e->onArrival;
}

const WaypointPath::Geometry& WaypointPath::geometry() const {
    // The common case first: child waypoints under a path that has not moved.
    if (geoValid_ && waypoints.empty() && gameObject().movedStamp() < geoEpoch_ &&
        geo_.points.size() == gameObject().childCount())
        return geo_;
    const Time& t = time();
    const size_t n = count();
    const GameObject& o = gameObject();
    if (geoValid_ && geo_.points.size() == n) {
        if (waypoints.empty()) {
            // Nothing above the path has been moved since the geometry was last found good.
            if (o.movedStamp() < geoEpoch_) return geo_;
            // A newer stamp does not prove that the path stands elsewhere. If its pose is exactly
            // the measured one, the geometry stays and the epoch is renewed, which lets later
            // calls return early.
            const Vec3 at = o.position();
            const Quat turn = o.rotation();
            if (at == geoPosition_ && turn.x == geoRotation_.x && turn.y == geoRotation_.y &&
                turn.z == geoRotation_.z && turn.w == geoRotation_.w) {
                geoEpoch_ = settledEpoch();
                return geo_;
            }
        } else if (t.inFixedStep && geoStamp_ == t.fixedTime) {
            return geo_;
        }
    }
    geo_.points.resize(n);
    geo_.along.resize(n);
    geo_.turn.assign(n, 0.0f);
    for (size_t i = 0; i < n; ++i) geo_.points[i] = point(i);
    float run = 0;
    // Waypoints at 0, 10 and 25 m along a line give along = {0, 10, 25}. The closing leg of a loop
    // enters only the length, here 50.
    for (size_t i = 0; i < n; ++i) {
        geo_.along[i] = run;
        if (i + 1 < n) run += distance(geo_.points[i], geo_.points[i + 1]);
    }
    if (loop && n > 1) run += distance(geo_.points[n - 1], geo_.points[0]);
    geo_.length = run;
    // With fewer than three points the turns stay 0, even on a loop. The modulo gives the first
    // and last points of a loop each other as neighbours.
    for (size_t i = 0; i < n && n > 2; ++i) {
        if (!loop && (i == 0 || i + 1 == n)) continue;
        const Vec3 prev = geo_.points[(i + n - 1) % n], next = geo_.points[(i + 1) % n];
        geo_.turn[i] = angleBetween(flat(geo_.points[i] - prev), flat(next - geo_.points[i]));
    }
    // Listed waypoints are trusted for one physics step; child waypoints while the path holds still.
    geoValid_ = !waypoints.empty() ? t.inFixedStep : true;
    geoStamp_ = t.fixedTime;
    geoPosition_ = o.position();
    geoRotation_ = o.rotation();
    geoEpoch_ = settledEpoch();
    // Numbered across all paths, so that no two measurings ever share a number.
    static std::atomic<uint64_t> measured{0};
    geoVersion_ = ++measured;
    return geo_;
}

uint64_t WaypointPath::geometryVersion() const {
    geometry();
    return geoVersion_;
}

// Returns 0 when the path has moved in the epoch still open: no stamp is below 0, so the next
// geometry() compares poses instead of trusting the stamp.
uint64_t WaypointPath::settledEpoch() const {
    const uint64_t open = world().openTransformEpoch();
    return gameObject().movedStamp() < open ? open : 0;
}

const std::vector<Vec3>& WaypointPath::points() const { return geometry().points; }
float WaypointPath::length() const { return geometry().length; }
const std::vector<float>& WaypointPath::distances() const { return geometry().along; }
const std::vector<float>& WaypointPath::turns() const { return geometry().turn; }

float WaypointPath::distanceAt(size_t i) const {
    const Geometry& g = geometry();
    return i < g.along.size() ? g.along[i] : g.length;
}

float WaypointPath::turnAt(size_t i) const {
    const Geometry& g = geometry();
    return i < g.turn.size() ? g.turn[i] : 0.0f;
}

// Finds the last waypoint at or before d. With along = {0, 10, 25}, d = 12 gives leg 1 and intoLeg
// 2. On an open path d = 25 would land on the last waypoint, where no leg starts, so it is held to
// leg 1 with intoLeg 15. A negative d on a loop counts back from the end.
size_t WaypointPath::legAt(float d, float& intoLeg) const {
    const Geometry& g = geometry();
    const size_t n = g.points.size();
    intoLeg = 0;
    if (n < 2) return 0;
    if (loop && g.length > 0) {
        d = std::fmod(d, g.length);
        if (d < 0) d += g.length;
    } else {
        d = std::clamp(d, 0.0f, g.along[n - 1]);
    }
    size_t i = size_t(std::upper_bound(g.along.begin(), g.along.end(), d) - g.along.begin());
    i = i == 0 ? 0 : i - 1;
    if (!loop) i = std::min(i, n - 2);
    intoLeg = d - g.along[i];
    return i;
}

Vec3 WaypointPath::pointAt(float d) const {
    const Geometry& g = geometry();
    if (g.points.empty()) return gameObject().position();
    float into = 0;
    const size_t i = legAt(d, into);
    if (g.points.size() < 2) return g.points[0];
    const Vec3 a = g.points[i], b = g.points[(i + 1) % g.points.size()];
    const float leg = distance(a, b);
    return leg > 1e-6f ? lerp(a, b, std::min(into / leg, 1.0f)) : a;
}

Vec3 WaypointPath::directionAt(float d) const {
    const Geometry& g = geometry();
    if (g.points.size() < 2) return Vec3::forward();
    float into = 0;
    size_t i = legAt(d, into);
    // Step over waypoints that sit on top of each other.
    for (size_t tries = 0; tries < g.points.size(); ++tries) {
        const Vec3 dir = flat(g.points[(i + 1) % g.points.size()] - g.points[i]);
        if (dir.sqrLength() > 1e-8f) return dir.normalized();
        // On an open path the last leg has no successor; going on would wrap to a leg that does
        // not exist.
        if (!loop && i + 2 >= g.points.size()) break;
        i = (i + 1) % g.points.size();
    }
    return Vec3::forward();
}

float WaypointPath::project(Vec3 p) const {
    const Geometry& g = geometry();
    const size_t n = g.points.size();
    if (n < 2) return 0;
    const size_t legs = loop ? n : n - 1;
    float best = 1e30f, at = 0;
    for (size_t i = 0; i < legs; ++i) {
        const Vec3 a = g.points[i], b = g.points[(i + 1) % n];
        const Vec3 ab = b - a;
        const float len2 = ab.sqrLength();
        // t is the share of the leg at which p lies closest, held to the leg's ends; a leg without
        // length counts as its start point. On equal distances the earlier leg wins.
        const float t = len2 > 1e-10f ? std::clamp(dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const float d2 = (a + ab * t - p).sqrLength();
        if (d2 < best) {
            best = d2;
            at = g.along[i] + t * std::sqrt(len2);
        }
    }
    return at;
}

// On a loop of 100 m, going from 90 to 10 gives fmod(-80, 100) = -80, hence 20 ahead; an open path
// gives -80.
float WaypointPath::forwardGap(bool loop, float len, float a, float b) {
    if (!loop || len <= 0) return b - a;
    float gap = std::fmod(b - a, len);
    return gap < 0 ? gap + len : gap;
}

void WaypointPath::addDriver(AiCarController* c) {
    if (std::find(drivers_.begin(), drivers_.end(), c) == drivers_.end()) drivers_.push_back(c);
}

void WaypointPath::removeDriver(AiCarController* c) { std::erase(drivers_, c); }

}  // namespace sl
