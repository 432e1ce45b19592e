#include "platform/visual/MeshRenderer.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace sl {

SL_REGISTER_CLASS(MeshRenderer) {}

MeshRenderer::~MeshRenderer() = default;

void MeshRenderer::handOverUploads(World& world, std::vector<UploadReport>& reports) {
    if (reports.empty()) return;
    // A report's pointer is only compared, never followed: a mesh destroyed since it was drawn is
    // simply not among the live ones.
    std::unordered_map<const MeshRenderer*, Uploaded*> wanted;
    for (UploadReport& r : reports) wanted[r.mesh] = &r.uploaded;
    for (MeshRenderer* m : world.findComponents<MeshRenderer>(true)) {
        auto it = wanted.find(m);
        if (it == wanted.end() || m->vertices.empty()) continue;
        m->uploaded = std::move(*it->second);
        std::vector<Vec3>().swap(m->vertices);
        std::vector<MeshColor>().swap(m->vertexColors);
    }
    reports.clear();
}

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
