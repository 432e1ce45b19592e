// The scene renderer's batching: the meshes in view, grouped by kind into instanced runs.

#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <utility>

#include "platform/render/Frustum.h"
#include "platform/render/SceneRendererShared.h"

namespace sl {

namespace {

// Order of the opaque meshes: near ones first, so the depth test rejects what they hide before
// it is shaded; among those the camera is inside of (the ground, a long road), the large ones
// last, since most of them is hidden by what stands on them.
float drawOrder(const DrawItem& item, Vec3 eye) {
    const float d = std::max(0.0f, distance(item.centre, eye) - item.radius);
    return d + item.radius * 0.25f;
}

// Which of the opaque runs go first, before the near-to-far order among them: the composed meshes,
// which stand on or are laid over the big plain boxes (a facade's glass and pillars on a
// building's walls, paint on the asphalt, the bus on the road), then the boxes (walls, roads,
// sidewalks, the ground), so that the depth test throws away the parts of those already covered
// before they are shaded. (Putting what glows first as well, lit windows over dark glass, costs
// more than it saves: the far windows then go in before the near walls that hide them.)
int layerOf(const DrawItem& item) { return item.key < kFirstComposedKey ? 1 : 0; }

}  // namespace

void SceneRenderer::Batches::reset() {
    for (Bucket& b : buckets) {
        b.instances.clear();
        b.items.clear();
    }
    packed.clear();
    sources.clear();
    runs.clear();
}

void SceneRenderer::Batches::add(const DrawItem& item, MeshInstance inst, float order) {
    auto it = index.find(item.key);
    size_t i;
    if (it == index.end()) {
        i = buckets.size();
        index.emplace(item.key, i);
        buckets.push_back({item.key, &item, {}, {}, {}, {}});
    } else {
        i = it->second;
    }
    Bucket& b = buckets[i];
    const Vec3 r{item.radius, item.radius, item.radius};
    if (b.instances.empty()) {
        b.sample = &item;
        b.order = order;
        b.lo = item.centre - r;
        b.hi = item.centre + r;
    } else {
        b.lo = {std::min(b.lo.x, item.centre.x - r.x), std::min(b.lo.y, item.centre.y - r.y),
                std::min(b.lo.z, item.centre.z - r.z)};
        b.hi = {std::max(b.hi.x, item.centre.x + r.x), std::max(b.hi.y, item.centre.y + r.y),
                std::max(b.hi.z, item.centre.z + r.z)};
    }
    b.instances.push_back(inst);
    b.items.push_back(&item);
}

void SceneRenderer::Batches::pack(bool layered) {
    std::vector<const Bucket*> order;
    for (const Bucket& b : buckets)
        if (!b.instances.empty()) order.push_back(&b);
    if (layered) {
        auto rank = [](const Bucket* b) { return std::pair<int, float>(layerOf(*b->sample), b->order); };
        std::stable_sort(order.begin(), order.end(),
                         [&](const Bucket* a, const Bucket* b) { return rank(a) < rank(b); });
    }
    for (const Bucket* bp : order) {
        const Bucket& b = *bp;
        const bool cull = closedShape(b.key) || b.sample->oneSided;
        runs.push_back({b.key, b.sample, cull, b.order, packed.size(), b.instances.size(), b.lo, b.hi});
        packed.insert(packed.end(), b.instances.begin(), b.instances.end());
        sources.insert(sources.end(), b.items.begin(), b.items.end());
    }
}

void SceneRenderer::gather(const RenderList& list, const Frustum& f, const SceneView& view, float fogDepth,
                           float minAngle, const Frustum* shadowBox) {
    const Vec3 eye = view.eye;
    opaque_.reset();
    unshadowed_.reset();
    translucent_.reset();
    visible_.clear();
    for (const DrawItem& item : list.items) {
        if (item.radius < view.minRadius || (view.map && !item.onMap) || !f.sphereVisible(item.centre, item.radius))
            continue;
        // Wholly in the fog: it would come out the fog's colour, which the horizon already is.
        if (fogDepth > 0 && dot(item.centre - eye, view.forward) - item.radius > fogDepth) continue;
        // Too far off to cover more than a pixel or so: its triangles would cost and show nothing.
        if (minAngle > 0 && item.radius < minAngle * distance(item.centre, eye)) continue;
        visible_.push_back({drawOrder(item, eye), &item});
    }
    stats_.drawn += visible_.size();
    // Near to far, so the rasteriser's depth test throws away hidden pixels before shading them;
    // translucent meshes then far to near, so they blend over what is behind them.
    std::sort(visible_.begin(), visible_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [d, item] : visible_) {
        if (item->color.a < 0.999f) continue;
        // Wholly outside the sun's box nothing can shade it: the lookup would read lit anyway.
        Batches& to = !shadowBox || shadowBox->sphereVisible(item->centre, item->radius) ? opaque_ : unshadowed_;
        to.add(*item, instanceOf(*item), d);
    }
    for (auto it = visible_.rbegin(); it != visible_.rend(); ++it)
        if (it->second->color.a < 0.999f) translucent_.add(*it->second, instanceOf(*it->second));
    // At night too the shapes go by kind, one run each: kept apart by place, so that each run
    // took only the lamps reaching its patch of ground, the extra draws and lamp programs cost
    // more than the lamps left out of the covered pixels saved.
    opaque_.pack(true);
    unshadowed_.pack(true);
    translucent_.pack();
}

void SceneRenderer::upload(const std::vector<MeshInstance>& data) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t bytes = data.size() * sizeof(MeshInstance);
    // A fresh store each time lets the driver keep the previous one for draws still in flight.
    instanceCapacity_ = std::max(instanceCapacity_, bytes);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), data.data());
}

void SceneRenderer::drawRuns(const std::vector<Run>& runs, bool depthOnly) {
    for (const Run& r : runs) drawRun(r, depthOnly);
}

void SceneRenderer::drawRun(const Run& r, bool depthOnly) {
    GpuMesh* mesh = meshFor(r.key, r.sample);
    if (!mesh) return;
    // The shadow map takes a solid's back faces; a one-sided sheet has none, so composed meshes
    // go in whole.
    if (depthOnly ? closedShape(r.key) : r.cull)
        glEnable(GL_CULL_FACE);
    else
        glDisable(GL_CULL_FACE);
    mesh->draw(instanceBuffer_, r.first, r.count);
    ++stats_.drawCalls;
    if (!depthOnly) stats_.triangles += mesh->triangleCount() * r.count;
}

}  // namespace sl
