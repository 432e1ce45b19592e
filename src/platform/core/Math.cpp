/*
 * Holds the scalar helpers and the longer quaternion conversions that build on them. Euler
 * extraction works in radians and wraps its results to degrees, a look direction becomes three
 * axes and then a quaternion, and interpolation clamps its parameter first.
 */
#include "platform/core/Math.h"

#include <algorithm>

namespace sl {

float wrapDegrees360(float d) {
    d = std::fmod(d, 360.0f);
    // fmod keeps the sign of its input, so -30 stays -30 and becomes 330 here.
    if (d < 0) d += 360.0f;
    return d;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

float lerpf(float a, float b, float t) { return a + (b - a) * clamp01(t); }

Vec3 Quat::eulerAngles() const {
    // Inverse of Y * X * Z.
    float sinX = 2.0f * (w * x - y * z);
    // Rounding can push this just past 1, where asin would give NaN.
    sinX = std::clamp(sinX, -1.0f, 1.0f);
    float ex = std::asin(sinX);
    float ey, ez;
    if (std::fabs(sinX) < 0.9999f) {
        ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
        ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
    } else {
        // Looking straight up or down, yaw and roll turn about the same axis, so the whole turn
        // goes to yaw and roll is set to zero.
        ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
        ez = 0;
    }
    return {wrapDegrees360(ex * kRad2Deg), wrapDegrees360(ey * kRad2Deg), wrapDegrees360(ez * kRad2Deg)};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrLength() < 1e-12f) return {};
    Vec3 r = cross(up, f).normalized();
    if (r.sqrLength() < 1e-12f) r = Vec3::right();
    Vec3 u = cross(f, r);
    // Rotation matrix with columns r, u, f to quaternion.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float tr = m00 + m11 + m22;
    Quat q;
    // The branches pick a large component to divide by, as s is four times it. Looking along -z
    // gives a trace of -1 and m11 = 1, so the third branch gets s = 4 and y = 1.
    if (tr > 0) {
        float s = std::sqrt(tr + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quat Quat::slerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // A quaternion and its negation are the same rotation; flipping one takes the shorter arc.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(th) nears zero, so blend linearly instead of dividing by it.
    if (d > 0.9995f) {
        Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return r.normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
    return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

}  // namespace sl
