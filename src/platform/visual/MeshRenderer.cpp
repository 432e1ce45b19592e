/*
 * Registers the mesh component and measures the box round its vertices.
 */
#include "platform/visual/MeshRenderer.h"

#include <algorithm>

#include "platform/core/Reflection.h"

namespace sl {

SL_REGISTER_CLASS(MeshRenderer) {}

MeshRenderer::~MeshRenderer() = default;

void MeshRenderer::vertexBox(Vec3& lo, Vec3& hi) const {
    // Starting inverted lets the first vertex set both ends: (2, 3, 4) alone becomes lo and hi.
    lo = {1e30f, 1e30f, 1e30f};
    hi = {-1e30f, -1e30f, -1e30f};
    for (const Vec3& v : vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
}

}  // namespace sl
