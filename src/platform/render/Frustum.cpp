#include "platform/render/Frustum.h"

#include <cmath>

namespace sl {

Frustum Frustum::fromViewProj(const Mat4& m) {
    Frustum f;
    // Rows combined as in Gribb and Hartmann's extraction: w +- x, w +- y, w +- z.
    for (int i = 0; i < 6; ++i) {
        const int axis = i / 2;
        const float sign = (i % 2 == 0) ? 1.0f : -1.0f;
        std::array<float, 4> p{};
        for (int c = 0; c < 4; ++c) p[size_t(c)] = m.at(3, c) + sign * m.at(axis, c);
        const float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (len > 1e-20f)
            for (float& v : p) v /= len;
        f.planes_[size_t(i)] = p;
    }
    return f;
}

bool Frustum::sphereVisible(Vec3 c, float r) const {
    for (const auto& p : planes_)
        if (p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3] < -r) return false;
    return true;
}

}  // namespace sl
