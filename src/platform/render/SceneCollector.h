#pragma once
// Walks the scene tree once per frame and fills a RenderList: world matrices are built parent to
// child along the walk, inactive branches and interface canvases are skipped, and disabled
// components draw nothing.

#include <unordered_map>

#include "platform/core/Handle.h"
#include "platform/render/RenderList.h"

namespace sl {

class World;
class GameObject;

class SceneCollector {
public:
    void collect(const World& world, RenderList& out);

    // Key of a composed mesh's triangles (colours included).
    static MeshKey hashTriangles(const MeshRenderer& m);

private:
    struct CachedKey {
        Handle<MeshRenderer> owner;
        size_t vertexCount = 0;
        size_t colorCount = 0;
        MeshKey key = 0;
    };

    void visit(const GameObject& o, const Mat4& parent, RenderList& out);
    MeshKey keyFor(const MeshRenderer& m);

    std::unordered_map<const MeshRenderer*, CachedKey> keys_;
};

}  // namespace sl
