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
        Handle<const MeshRenderer> owner;
        size_t vertexCount = 0;
        size_t colorCount = 0;
        MeshKey key = 0;
        // The triangles' box in the mesh's own space: found with the key, not every frame.
        Vec3 lo, hi;
    };

    // Where a mesh was drawn last, to tell scenery from what moves.
    struct Track {
        Handle<const MeshRenderer> owner;
        Mat4 model;
        bool moved = false;
        uint64_t seen = 0;   // the collect() it was last met in
        uint64_t first = 0;  // and the one it was first met in
    };

    // `parent` is the parent's world matrix, null for a root.
    void visit(const GameObject& o, const Mat4* parent, RenderList& out);
    const CachedKey& keyFor(const MeshRenderer& m);
    // Also sets the item's `sceneryFrom`.
    bool still(const MeshRenderer& m, const Mat4& model, DrawItem& item);

    std::unordered_map<const MeshRenderer*, CachedKey> keys_;
    std::unordered_map<const MeshRenderer*, Track> tracks_;
    uint64_t pass_ = 0;
    uint64_t stillVersion_ = 1;
    size_t stillCount_ = 0, lastStillCount_ = 0;
};

}  // namespace sl
