/*
 * Vectors and quaternions are plain values, and the operators return new ones except for the
 * compound assignments on vectors. Rotations are built from axis angles, combined by
 * multiplication and applied to a vector with the same operator. The formulas for applying and
 * inverting a rotation rely on unit length, which normalized() restores. Angles are turned into
 * radians only inside the functions that need them.
 */
#pragma once
// Small vector and quaternion types for transforms. Angles at the API edge are in degrees.

#include <cmath>

namespace sl {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // Exact comparison of each component, with no tolerance for rounding.
    constexpr bool operator==(const Vec3&) const = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrLength() const { return x * x + y * y + z * z; }
    Vec3 normalized() const {
        float l = length();
        // A vector too short to have a direction gives zero rather than a division by almost
        // nothing, so callers can test the result's length.
        return l > 1e-12f ? *this / l : Vec3{};
    }
    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
};

constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order of the arguments sets the sign: cross(up, forward) is right, and swapping them gives
// left.
constexpr Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
constexpr Vec3 scaleBy(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float distance(Vec3 a, Vec3 b) { return (a - b).length(); }
// Unlike lerpf, this does not clamp t: 1.5 lands half the distance beyond b.
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

// Unit quaternion, left-handed, y up, z forward (the usual game convention).
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    static constexpr Quat identity() { return {}; }
    // Stores the half angle: 90 degrees about y gives y and w of about 0.707. The axis may have
    // any length, since it is normalized first.
    static Quat angleAxis(float degrees, Vec3 axis) {
        Vec3 a = axis.normalized();
        float h = degrees * kDeg2Rad * 0.5f;
        float s = std::sin(h);
        return {a.x * s, a.y * s, a.z * s, std::cos(h)};
    }
    // Applied z, then x, then y, like a scene editor's rotation fields.
    static Quat euler(float xDeg, float yDeg, float zDeg) {
        // In a product the rightmost rotation acts first, so z stands last here. Reordering the
        // factors changes the result.
        return angleAxis(yDeg, Vec3::up()) * angleAxis(xDeg, Vec3::right()) * angleAxis(zDeg, Vec3::forward());
    }
    static Quat euler(Vec3 deg) { return euler(deg.x, deg.y, deg.z); }
    constexpr Quat operator*(Quat q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Rotates without building a matrix, for a unit quaternion. With 90 degrees about y, forward
    // (0, 0, 1) gains (1, 0, 0) from the t * w term and (0, 0, -1) from the last cross product,
    // ending at right (1, 0, 0).
    constexpr Vec3 operator*(Vec3 v) const {
        Vec3 u{x, y, z};
        Vec3 t = cross(u, v) * 2.0f;
        return v + t * w + cross(u, t);
    }
    // Negating the vector part inverts only a unit quaternion; there is no division by the length.
    constexpr Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalized() const {
        float l = std::sqrt(x * x + y * y + z * z + w * w);
        return l > 1e-12f ? Quat{x / l, y / l, z / l, w / l} : Quat{};
    }
    // Euler angles in degrees (0..360), the inverse of euler().
    Vec3 eulerAngles() const;
    // `up` only settles the roll about `forward`. Neither needs unit length, and a zero `forward`
    // gives the identity.
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
    static Quat slerp(Quat a, Quat b, float t);
};

float wrapDegrees360(float d);
float clamp01(float v);
float moveTowards(float current, float target, float maxDelta);
float lerpf(float a, float b, float t);

}  // namespace sl
