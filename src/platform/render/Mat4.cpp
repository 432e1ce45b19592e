/*
 * Builds the renderer's transforms and applies, multiplies and inverts them. Vectors are columns,
 * so in a product the right-hand matrix acts first. Most builders start from the identity a new
 * Mat4 holds and write only the cells that differ. A point normally passes through a model matrix,
 * then view, then projection, and the caller divides by w after project().
 */
#include "platform/render/Mat4.h"

#include <cmath>

namespace sl {

Mat4 Mat4::translation(Vec3 t) {
    Mat4 r;
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

Mat4 Mat4::scale(Vec3 s) {
    Mat4 r;
    r.at(0, 0) = s.x;
    r.at(1, 1) = s.y;
    r.at(2, 2) = s.z;
    return r;
}

// The columns are the rotated unit axes, which is where a matrix sends x, y and z.
Mat4 Mat4::rotation(Quat q) {
    Mat4 r;
    const Vec3 cols[3] = {q * Vec3::right(), q * Vec3::up(), q * Vec3::forward()};
    for (int c = 0; c < 3; ++c) {
        r.at(0, c) = cols[c].x;
        r.at(1, c) = cols[c].y;
        r.at(2, c) = cols[c].z;
    }
    return r;
}

// Equals translation * rotation * scale without two full products: scaling each column by its own
// factor makes the scale act first, along the local axes.
Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) {
    Mat4 r = rotation(q);
    const float sc[3] = {s.x, s.y, s.z};
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row) r.at(row, c) *= sc[c];
    r.at(0, 3) = t.x;
    r.at(1, 3) = t.y;
    r.at(2, 3) = t.z;
    return r;
}

// With the eye at (0, 0, -10) and no rotation, the world origin moves to z = 10 and is flipped to
// -10, in front of the eye.
Mat4 Mat4::view(Vec3 position, Quat rotation) {
    // World to camera-local, then z flipped so forward becomes GL's -z.
    Mat4 flip = scale({1, 1, -1});
    return flip * Mat4::rotation(rotation.inverse()) * translation(-position);
}

Mat4 Mat4::perspective(float fovYDegrees, float aspect, float n, float f) {
    Mat4 r;
    const float t = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
    // The identity's ones must go: a 1 left at (3, 3) would be added to w, which has to be exactly
    // -z.
    r.m.fill(0);
    r.at(0, 0) = t / aspect;
    r.at(1, 1) = t;
    // Depth -n maps to -1 and -f to 1 after the divide. With n = 1 and f = 3 the two cells are -2
    // and -3, so z = -3 gives 3 over a w of 3. Equal n and f would divide by zero.
    r.at(2, 2) = (f + n) / (n - f);
    r.at(2, 3) = 2 * f * n / (n - f);
    r.at(3, 2) = -1;
    return r;
}

Mat4 Mat4::orthographic(float l, float rt, float b, float t, float n, float f) {
    Mat4 r;
    r.at(0, 0) = 2 / (rt - l);
    r.at(1, 1) = 2 / (t - b);
    r.at(2, 2) = -2 / (f - n);
    r.at(0, 3) = -(rt + l) / (rt - l);
    r.at(1, 3) = -(t + b) / (t - b);
    r.at(2, 3) = -(f + n) / (f - n);
    return r;
}

Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0;
            for (int k = 0; k < 4; ++k) s += at(row, k) * o.at(k, c);
            r.at(row, c) = s;
        }
    return r;
}

// Ignores the bottom row, so it suits affine matrices only; a perspective matrix needs project().
Vec3 Mat4::transformPoint(Vec3 p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

// Leaves out the translation column. The result keeps any scale and is not normalized.
Vec3 Mat4::transformDirection(Vec3 d) const {
    return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z, at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
            at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
}

std::array<float, 4> Mat4::project(Vec3 p) const {
    std::array<float, 4> out{};
    for (int row = 0; row < 4; ++row)
        out[size_t(row)] = at(row, 0) * p.x + at(row, 1) * p.y + at(row, 2) * p.z + at(row, 3);
    return out;
}

std::array<float, 9> Mat4::normalMatrix() const {
    const float a = at(0, 0), b = at(0, 1), c = at(0, 2);
    const float d = at(1, 0), e = at(1, 1), f = at(1, 2);
    const float g = at(2, 0), h = at(2, 1), i = at(2, 2);
    const float A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const float det = a * A + b * B + c * C;
    // A singular matrix, such as one with a zero scale on an axis, gives all zeros instead of
    // infinities. A scale of (2, 1, 1) gives 0.5, 1, 1 on the diagonal.
    const float s = std::fabs(det) > 1e-20f ? 1.0f / det : 0.0f;
    // Cofactor matrix / det is the inverse transposed; stored column by column.
    const float cof[3][3] = {{A, B, C},
                             {-(b * i - c * h), a * i - c * g, -(a * h - b * g)},
                             {b * f - c * e, -(a * f - c * d), a * e - b * d}};
    std::array<float, 9> out{};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) out[size_t(col * 3 + row)] = cof[row][col] * s;
    return out;
}

Mat4 Mat4::inverse() const {
    // Gauss-Jordan on a copy; the renderer inverts only well-formed camera matrices.
    float a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // The left half holds the matrix and the right half the identity; the row steps that
            // turn the left into the identity turn the right into the inverse.
            a[r][c] = at(r, c);
            a[r][c + 4] = r == c ? 1.0f : 0.0f;
        }
    for (int c = 0; c < 4; ++c) {
        // The largest entry left in the column becomes the pivot, which avoids dividing by a zero
        // on the diagonal and limits rounding error.
        int pivot = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
        // No usable pivot means the matrix is singular; the caller gets the identity, with no
        // other sign of failure.
        if (std::fabs(a[pivot][c]) < 1e-20f) return {};
        if (pivot != c)
            for (int k = 0; k < 8; ++k) std::swap(a[c][k], a[pivot][k]);
        const float inv = 1.0f / a[c][c];
        for (int k = 0; k < 8; ++k) a[c][k] *= inv;
        for (int r = 0; r < 4; ++r) {
            if (r == c) continue;
            // Copied first, because the loop overwrites a[r][c] when k reaches c.
            const float f = a[r][c];
            for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
        }
    }
    Mat4 out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.at(r, c) = a[r][c + 4];
    return out;
}

}  // namespace sl
