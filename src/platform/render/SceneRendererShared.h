#pragma once
// What the scene renderer's parts (batching, shadows, lamps, sky, the overdraw probe) share.

#include <algorithm>

#include "platform/render/GpuMesh.h"
#include "platform/render/RenderList.h"

namespace sl {

// Keys below this are the unit shapes.
inline constexpr MeshKey kFirstComposedKey = 16;

inline bool closedShape(MeshKey key) {
    return key == MeshKey(MeshShape::Box) || key == MeshKey(MeshShape::Cylinder) || key == MeshKey(MeshShape::Sphere);
}

inline MeshInstance instanceOf(const DrawItem& item) {
    MeshInstance inst{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) inst.model[r * 4 + c] = item.model.at(r, c);
    const auto n = item.model.normalMatrix();
    std::copy(n.begin(), n.end(), inst.normal);
    inst.color[0] = item.color.r;
    inst.color[1] = item.color.g;
    inst.color[2] = item.color.b;
    inst.color[3] = item.color.a;
    inst.emissive = item.emissive ? 1.0f : 0.0f;
    return inst;
}

}  // namespace sl
