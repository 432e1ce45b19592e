#include "platform/movers/TrafficLookout.h"

#include <algorithm>
#include <cmath>

namespace sl {

namespace {
Vec3 flat(Vec3 v) { return Vec3{v.x, 0, v.z}; }
Vec3 rightOf(Vec3 f) { return cross(Vec3::up(), f); }
}  // namespace

Footprint Footprint::of(Vec3 position, Vec3 forward, float length, float width) {
    Vec3 f = flat(forward).normalized();
    if (f.sqrLength() == 0) f = Vec3::forward();
    return {position, f, length, width};
}

bool Footprint::overlaps(const Footprint& other, float margin) const {
    // Two boxes on the ground overlap unless one of their four axes separates them.
    const Vec3 axes[4] = {forward, rightOf(forward), other.forward, rightOf(other.forward)};
    const Vec3 d = flat(other.position - position);
    auto extent = [](const Footprint& f, Vec3 ax) {
        return std::fabs(dot(f.forward, ax)) * f.length * 0.5f +
               std::fabs(dot(rightOf(f.forward), ax)) * f.width * 0.5f;
    };
    for (const Vec3& ax : axes)
        if (std::fabs(dot(d, ax)) > extent(*this, ax) + extent(other, ax) + margin) return false;
    return true;
}

float TrafficLookout::toStopLine(const Footprint& me, Vec3 linePosition, Vec3 lineForward, float lineWidth) const {
    const Vec3 f = lineForward;
    // Cross traffic and oncoming traffic have lines of their own.
    if (dot(me.forward, f) < 0.7f) return kNone;
    const Vec3 d = flat(linePosition - me.position);
    if (std::fabs(dot(d, rightOf(f))) > lineWidth * 0.5f) return kNone;
    const float gap = dot(d, f) - me.length * 0.5f;
    // A front already over the line goes on: stopping there would block the junction.
    if (gap < -0.5f || gap > range) return kNone;
    return std::max(gap, 0.0f);
}

float TrafficLookout::toBody(const Footprint& me, const Footprint& other) const {
    const Vec3 f = me.forward;
    const Vec3 d = flat(other.position - me.position);
    const float along = dot(d, f);
    const float halfL = other.length * 0.5f, halfW = other.width * 0.5f;
    const float side = dot(d, rightOf(f));
    // Coarse first: most bodies are behind, far off, or well to one side.
    const float outer = halfL + halfW;
    if (along <= 0 || along > range + me.length + outer || std::fabs(side) > me.width * 0.5f + outer + sideMargin)
        return kNone;
    const Vec3 r = rightOf(f);
    const Vec3 of = other.forward;
    const Vec3 orr = rightOf(of);
    const float alongExtent = std::fabs(dot(of, f)) * halfL + std::fabs(dot(orr, f)) * halfW;
    const float sideExtent = std::fabs(dot(of, r)) * halfL + std::fabs(dot(orr, r)) * halfW;
    if (std::fabs(side) > me.width * 0.5f + sideExtent + sideMargin) return kNone;
    const float gap = along - me.length * 0.5f - alongExtent;
    if (gap > range) return kNone;
    return std::max(gap, 0.0f);
}

bool TrafficLookout::covers(const Footprint& body, Vec3 p, float margin) {
    const Vec3 d = flat(p - body.position);
    return std::fabs(dot(d, body.forward)) <= body.length * 0.5f + margin &&
           std::fabs(dot(d, rightOf(body.forward))) <= body.width * 0.5f + margin;
}

void TrafficLookout::Way::fitBounds() {
    if (points.empty()) return;
    minX = maxX = points[0].x;
    minZ = maxZ = points[0].z;
    for (const Vec3& p : points) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
}

float TrafficLookout::alongPath(const Way& way, float step, const Footprint& other, float margin) {
    // Cheap tests first: the body against the stretch of way as a whole, then point by point.
    const float reach = other.length * 0.5f + other.width * 0.5f + margin + step;
    const Vec3 c = other.position;
    if (c.x < way.minX - reach || c.x > way.maxX + reach || c.z < way.minZ - reach || c.z > way.maxZ + reach)
        return kNone;
    const std::vector<Vec3>& path = way.points;
    for (size_t k = 0; k < path.size(); ++k) {
        const Vec3 d = flat(path[k] - c);
        if (std::fabs(d.x) > reach || std::fabs(d.z) > reach) continue;
        if (!covers(other, path[k], margin)) continue;
        // The point lies up to `margin` inside the body's edge, and up to a step past it.
        return k == 0 ? 0.0f : std::max(0.0f, float(k) * step + margin - step * 0.5f);
    }
    return kNone;
}

float TrafficLookout::speedFor(float gap, float standoff, float deceleration) {
    const float room = gap - standoff;
    return room <= 0 ? 0.0f : std::sqrt(2 * deceleration * room);
}

}  // namespace sl
