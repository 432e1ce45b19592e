#pragma once
// A 4x4 matrix for the renderer, column-major as GL takes it. The scene's world is left-handed
// (y up, z forward); the view matrix turns it into GL's right-handed eye space, looking down -z.

#include <array>

#include "platform/core/Math.h"

namespace sl {

struct Mat4 {
    // m[column * 4 + row]
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    static Mat4 translation(Vec3 t);
    static Mat4 scale(Vec3 s);
    static Mat4 rotation(Quat q);
    static Mat4 trs(Vec3 t, Quat r, Vec3 s);
    // Eye at `position`, looking along the rotation's forward axis.
    static Mat4 view(Vec3 position, Quat rotation);
    static Mat4 perspective(float fovYDegrees, float aspect, float nearClip, float farClip);
    static Mat4 orthographic(float left, float right, float bottom, float top, float nearClip, float farClip);

    float& at(int row, int col) { return m[size_t(col * 4 + row)]; }
    float at(int row, int col) const { return m[size_t(col * 4 + row)]; }

    Mat4 operator*(const Mat4& o) const;
    Vec3 transformPoint(Vec3 p) const;
    Vec3 transformDirection(Vec3 d) const;
    // Clip-space x, y, z and w of a point.
    std::array<float, 4> project(Vec3 p) const;
    // The upper 3x3 inverted and transposed, column-major: turns normals under non-uniform scale.
    std::array<float, 9> normalMatrix() const;
    Mat4 inverse() const;
};

}  // namespace sl
