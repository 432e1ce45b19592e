#pragma once
// What one frame draws of the 3D scene, gathered from the world before any GL call: every live
// mesh with its world matrix, the point lights and the scene's lighting.

#include <cstdint>
#include <vector>

#include "platform/render/Mat4.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/SceneLighting.h"

namespace sl {

// Unit shapes are keys 0..3 (the MeshShape values); a composed mesh's key is a hash of its
// triangles, so copies of one model share their GPU buffers and are drawn together.
using MeshKey = uint64_t;

// Collects a mesh stands still before it counts as scenery: a car made this frame stands still
// for one, and would leave a ghost in the map's picture as soon as it drove off.
inline constexpr uint64_t kSceneryFrames = 2;

struct DrawItem {
    MeshKey key = 0;
    const MeshRenderer* mesh = nullptr;  // the source of a composed mesh's triangles
    Mat4 model;
    MeshColor color;
    bool emissive = false;
    bool castShadows = true;
    bool onMap = true;      // drawn in a view from above (a map)
    bool oneSided = false;  // a composed mesh whose back faces may be culled
    // Bounding sphere in world space, for culling.
    Vec3 centre;
    float radius = 0;
    // Has stood where it is (and as it is) since it was first drawn: scenery, as the shadow
    // map's cache takes it.
    bool still = false;
    // From which collect on it counts as part of the city's kept pictures (the minimap's): a still
    // mesh `kSceneryFrames` after it first showed; 0 for one that has moved.
    uint64_t sceneryFrom = 0;
};

struct LightItem {
    Vec3 position;
    MeshColor color;
    float range = 0;
    float intensity = 0;
};

struct RenderList {
    std::vector<DrawItem> items;
    std::vector<LightItem> lights;
    // The first live SceneLighting met walking the hierarchy; null when the scene has none.
    const SceneLighting* lighting = nullptr;
    // Changes whenever the set of still items changes (one appears, goes, or first moves), so a
    // picture of the still scenery stays valid while it holds.
    uint64_t stillVersion = 0;
    // The collect this list came from, counted from 1.
    uint64_t pass = 0;

    void clear() {
        items.clear();
        lights.clear();
        lighting = nullptr;
    }
};

}  // namespace sl
