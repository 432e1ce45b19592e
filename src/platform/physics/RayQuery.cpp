/*
 * Intersects a segment with a single collider. The test carries the segment into the collider's
 * frame, where the shape sits at the origin, picks the routine for its kind and turns the
 * resulting normal back to world space. Each routine works with o + t d, so t is already the
 * fraction from start to end and needs no conversion. Outputs are written on a hit only.
 */
#include "platform/physics/RayQuery.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsRecords.h"

namespace sl {

namespace {

Vec3 absVec(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float axisOf(Vec3 v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

// Entry of the segment o + t d (t in 0..1) into a sphere; false when it starts inside or misses.
bool segmentSphere(const btVector3& o, const btVector3& d, const btVector3& c, float r, float& t, btVector3& n) {
    // With o = (-3,0,0), d = (4,0,0), c at the origin and r = 1: a = 16, b = -24, k = 8, disc =
    // 64, so t = (24 - 8) / 32 = 0.5 and the normal is (-1,0,0).
    const btVector3 m = o - c;
    const float a = d.length2();
    const float b = 2 * m.dot(d);
    const float k = m.length2() - r * r;
    // k is zero or less when the start is in or on the sphere; a zero-length segment would divide
    // by zero below.
    if (k <= 0 || a <= 0) return false;
    const float disc = b * b - 4 * a * k;
    if (disc < 0) return false;
    const float tt = (-b - std::sqrt(disc)) / (2 * a);
    if (tt < 0 || tt > 1) return false;
    t = tt;
    n = (m + d * tt) / r;
    return true;
}

bool segmentBox(const btVector3& o, const btVector3& d, const btVector3& half, float& t, btVector3& n) {
    if (std::fabs(o.x()) <= half.x() && std::fabs(o.y()) <= half.y() && std::fabs(o.z()) <= half.z()) return false;
    float enter = 0, exit = 1;
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: dividing would blow up, and the segment stays inside or
        // outside them throughout.
        if (std::fabs(d[i]) < 1e-12f) {
            if (std::fabs(o[i]) > half[i]) return false;
            continue;
        }
        float t1 = (-half[i] - o[i]) / d[i];
        float t2 = (half[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        // The last pair of faces entered gives the hit. From y = 3 with d.y = -4 and half 1, t
        // runs from 0.5 to 1 and the normal is +y, against the motion.
        if (t1 > enter) {
            enter = t1;
            axis = i;
            sign = d[i] > 0 ? -1.0f : 1.0f;
        }
        exit = std::min(exit, t2);
        if (enter > exit) return false;
    }
    if (axis < 0) return false;
    t = enter;
    n.setValue(0, 0, 0);
    n[axis] = sign;
    return true;
}

bool segmentCapsule(const btVector3& o, const btVector3& d, int axis, float halfLength, float r, float& t,
                    btVector3& n) {
    bool any = false;
    // Beyond the valid range 0..1, so the first hit found always replaces it.
    float best = 2;
    btVector3 bestN;
    // The side: the segment against the infinite cylinder, kept where it lies between the caps.
    btVector3 op = o, dp = d;
    op[axis] = 0;
    dp[axis] = 0;
    const float a = dp.length2();
    // A segment along the axis cannot cross the side; only the end spheres count.
    if (a > 1e-12f) {
        const float b = 2 * op.dot(dp);
        const float k = op.length2() - r * r;
        const float disc = b * b - 4 * a * k;
        if (k > 0 && disc >= 0) {
            const float tt = (-b - std::sqrt(disc)) / (2 * a);
            const float along = o[axis] + d[axis] * tt;
            if (tt >= 0 && tt <= 1 && std::fabs(along) <= halfLength) {
                best = tt;
                bestN = (op + dp * tt) / r;
                any = true;
            }
        }
    }
    for (float s : {-1.0f, 1.0f}) {
        btVector3 c(0, 0, 0);
        c[axis] = s * halfLength;
        float tt;
        btVector3 nn;
        if (segmentSphere(o, d, c, r, tt, nn) && tt < best) {
            best = tt;
            bestN = nn;
            any = true;
        }
    }
    if (!any) return false;
    t = best;
    n = bestN;
    return true;
}

}  // namespace

bool RayQuery::test(const ColliderRec& c, const btVector3& from, const btVector3& to, float& fraction,
                    btVector3& normal) {
    const btTransform w = c.worldTransform();
    const btVector3 o = w.invXform(from);
    const btVector3 d = w.getBasis().transpose() * (to - from);
    // A mirrored object has negative scale, which would turn sizes negative.
    const Vec3 a = absVec(c.scale);
    const ShapeDesc& s = c.desc;
    float t = 0;
    btVector3 n;
    bool hit = false;
    switch (s.kind) {
        case ShapeDesc::Kind::Box:
            hit = segmentBox(o, d, btVector3(s.size.x * a.x, s.size.y * a.y, s.size.z * a.z) * 0.5f, t, n);
            break;
        case ShapeDesc::Kind::Sphere:
            // The largest scale keeps it round: radius 0.5 under scale (1,3,2) becomes 1.5.
            hit = segmentSphere(o, d, btVector3(0, 0, 0), s.radius * std::max({a.x, a.y, a.z}), t, n);
            break;
        case ShapeDesc::Kind::Capsule: {
            const int axis = std::clamp(s.direction, 0, 2);
            const float r = s.radius * std::max(axisOf(a, (axis + 1) % 3), axisOf(a, (axis + 2) % 3));
            // Height includes the caps: height 2 and radius 0.5 leave 0.5 either side of the
            // centre. Too short a capsule becomes a sphere.
            const float half = std::max(0.0f, s.height * axisOf(a, axis) * 0.5f - r);
            hit = segmentCapsule(o, d, axis, half, r, t, n);
            break;
        }
    }
    if (!hit) return false;
    fraction = t;
    normal = (w.getBasis() * n).normalized();
    return true;
}

}  // namespace sl
