#include "platform/movers/TrafficLookout.h"

#include <algorithm>
#include <cmath>

namespace sl {

namespace {
Vec3 flat(Vec3 v) { return Vec3{v.x, 0, v.z}; }
Vec3 rightOf(Vec3 f) { return cross(Vec3::up(), f); }
}  // namespace

float TrafficLookout::toStopLine(const Footprint& me, Vec3 linePosition, Vec3 lineForward, float lineWidth) const {
    const Vec3 f = flat(lineForward).normalized();
    // Cross traffic and oncoming traffic have lines of their own.
    if (dot(flat(me.forward).normalized(), f) < 0.7f) return kNone;
    const Vec3 d = flat(linePosition - me.position);
    if (std::fabs(dot(d, rightOf(f))) > lineWidth * 0.5f) return kNone;
    const float gap = dot(d, f) - me.length * 0.5f;
    // A front already over the line goes on: stopping there would block the junction.
    if (gap < -0.5f || gap > range) return kNone;
    return std::max(gap, 0.0f);
}

float TrafficLookout::toBody(const Footprint& me, const Footprint& other) const {
    const Vec3 f = flat(me.forward).normalized();
    const Vec3 r = rightOf(f);
    const Vec3 of = flat(other.forward).normalized();
    const Vec3 orr = rightOf(of);
    const Vec3 d = flat(other.position - me.position);
    const float along = dot(d, f);
    if (along <= 0) return kNone;
    const float halfL = other.length * 0.5f, halfW = other.width * 0.5f;
    const float alongExtent = std::fabs(dot(of, f)) * halfL + std::fabs(dot(orr, f)) * halfW;
    const float sideExtent = std::fabs(dot(of, r)) * halfL + std::fabs(dot(orr, r)) * halfW;
    if (std::fabs(dot(d, r)) > me.width * 0.5f + sideExtent + sideMargin) return kNone;
    const float gap = along - me.length * 0.5f - alongExtent;
    if (gap > range) return kNone;
    return std::max(gap, 0.0f);
}

float TrafficLookout::speedFor(float gap, float standoff, float deceleration) {
    const float room = gap - standoff;
    return room <= 0 ? 0.0f : std::sqrt(2 * deceleration * room);
}

}  // namespace sl
