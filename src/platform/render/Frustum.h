#pragma once
// The six planes of a view-projection, for dropping meshes whose bounding sphere is wholly
// outside before they cost the rasteriser anything.

#include <array>

#include "platform/render/Mat4.h"

namespace sl {

class Frustum {
public:
    static Frustum fromViewProj(const Mat4& viewProj);
    bool sphereVisible(Vec3 centre, float radius) const;

private:
    // a x + b y + c z + d >= 0 inside; normalised so that the value is a distance.
    std::array<std::array<float, 4>, 6> planes_{};
};

}  // namespace sl
