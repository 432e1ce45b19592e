#include "platform/render/SceneCollector.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <typeinfo>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/visual/PointLight.h"
#include "platform/visual/SceneLighting.h"

namespace sl {

namespace {

// Unit shapes use their enum value as key, so hashes must stay at or above this; kFirstComposedKey
// in SceneRenderer.cpp has to match.
constexpr MeshKey kFirstCustomKey = 16;

float columnLength(const Mat4& m, int c) {
    return std::sqrt(m.at(0, c) * m.at(0, c) + m.at(1, c) * m.at(1, c) + m.at(2, c) * m.at(2, c));
}

// Radius of the unit shape's bounding sphere after the matrix; loose under shear, never too small.
float boundingRadius(const Mat4& m, float unitRadius) {
    const float a = columnLength(m, 0), b = columnLength(m, 1), c = columnLength(m, 2);
    // For a unit box of size 2, 3, 6 this gives 0.5 * 7 = 3.5, the half diagonal; the longest
    // column alone would give 3 and leave the corners out.
    return unitRadius * std::sqrt(a * a + b * b + c * c);
}

// The matrix followed by a move by `t` and a scale by `s` along its own axes, without the two
// full products: a frame walks hundreds of meshes.
Mat4 movedAndScaled(const Mat4& m, Vec3 t, Vec3 s) {
    Mat4 out = m;
    for (int r = 0; r < 3; ++r) {
        out.at(r, 3) = m.at(r, 0) * t.x + m.at(r, 1) * t.y + m.at(r, 2) * t.z + m.at(r, 3);
        out.at(r, 0) = m.at(r, 0) * s.x;
        out.at(r, 1) = m.at(r, 1) * s.y;
        out.at(r, 2) = m.at(r, 2) * s.z;
    }
    return out;
}

// Affine matrices only (the scene's are): the last row stays 0 0 0 1.
Mat4 affineProduct(const Mat4& a, const Mat4& b) {
    Mat4 out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 3; ++r)
            out.at(r, c) = a.at(r, 0) * b.at(0, c) + a.at(r, 1) * b.at(1, c) + a.at(r, 2) * b.at(2, c) +
                           (c == 3 ? a.at(r, 3) : 0.0f);
    return out;
}

void hashBytes(uint64_t& h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
}

}  // namespace

MeshKey SceneCollector::hashTriangles(const MeshRenderer& m) {
    uint64_t h = 1469598103934665603ull;
    if (!m.vertices.empty()) hashBytes(h, m.vertices.data(), m.vertices.size() * sizeof(Vec3));
    if (!m.vertexColors.empty()) hashBytes(h, m.vertexColors.data(), m.vertexColors.size() * sizeof(MeshColor));
    // The same triangles drawn two-sided are another mesh to the renderer.
    const uint64_t counts[3] = {m.vertices.size(), m.vertexColors.size(), m.oneSided ? 1u : 0u};
    // Hashing the lengths too separates meshes whose bytes run together alike but divide
    // differently between positions and colours.
    hashBytes(h, counts, sizeof(counts));
    // Lifts a hash out of the unit shapes' range: 5 becomes 21.
    return h < kFirstCustomKey ? h + kFirstCustomKey : h;
}

const SceneCollector::CachedKey& SceneCollector::keyFor(const MeshRenderer& m) {
    CachedKey& c = keys_[&m];
    // Content builds a mesh once; a changed length (or a new component at the same address) is
    // the sign that the cached key is stale.
    if (c.owner.get() != &m || c.vertexCount != m.vertices.size() || c.colorCount != m.vertexColors.size()) {
        c.owner = &m;
        c.vertexCount = m.vertices.size();
        c.colorCount = m.vertexColors.size();
        c.key = hashTriangles(m);
        m.vertexBox(c.lo, c.hi);
    }
    return c;
}

bool SceneCollector::still(const MeshRenderer& m, const Mat4& model, DrawItem& item) {
    auto [it, fresh] = tracks_.try_emplace(&m);
    Track& t = it->second;
    // A new component at a freed one's address is a new mesh.
    if (!fresh && t.owner.get() != &m) {
        t = {};
        fresh = true;
    }
    t.seen = pass_;
    if (fresh) {
        t.owner = &m;
        t.model = model;
        t.first = pass_;
        ++stillVersion_;
    } else if (!t.moved && t.model.m != model.m) {
        t.moved = true;
        ++stillVersion_;
    }
    if (t.moved) return false;
    ++stillCount_;
    item.sceneryFrom = t.first + kSceneryFrames;
    return true;
}

void SceneCollector::collect(const World& world, RenderList& out) {
    out.clear();
    if (keys_.size() > 4096) {
        for (auto it = keys_.begin(); it != keys_.end();)
            it = it->second.owner.get() == it->first ? std::next(it) : keys_.erase(it);
    }
    ++pass_;
    stillCount_ = 0;
    for (const GameObject* root : world.roots()) visit(*root, nullptr, out);
    // Still meshes that were not met this time (hidden, destroyed) change the set as well.
    if (stillCount_ != lastStillCount_) ++stillVersion_;
    lastStillCount_ = stillCount_;
    if (tracks_.size() > 2 * out.items.size() + 1024) {
        for (auto it = tracks_.begin(); it != tracks_.end();)
            it = it->second.seen == pass_ ? std::next(it) : tracks_.erase(it);
    }
    out.stillVersion = stillVersion_;
    out.pass = pass_;
}

void SceneCollector::visit(const GameObject& o, const Mat4* parent, RenderList& out) {
    if (!o.activeInHierarchy() || o.destroyed()) return;
    // The kinds are told apart by their exact type (none of them is derived from): a dynamic_cast
    // for each component of each object was a good part of the walk.
    for (const auto& comp : o.components())
        if (typeid(*comp) == typeid(Canvas) && !comp->destroyed()) return;
    const Mat4 local = Mat4::trs(o.localPosition(), o.localRotation(), o.localScale());
    const Mat4 world = parent ? affineProduct(*parent, local) : local;
    for (const auto& comp : o.components()) {
        const Component* c = comp.get();
        const std::type_info& type = typeid(*c);
        if (type != typeid(MeshRenderer) && type != typeid(PointLight) && type != typeid(SceneLighting)) continue;
        if (!c->isActiveAndEnabled()) continue;
        if (type == typeid(MeshRenderer)) {
            const auto* m = static_cast<const MeshRenderer*>(c);
            DrawItem item;
            item.mesh = m;
            item.color = m->color;
            item.emissive = m->emissive;
            item.castShadows = m->castShadows;
            item.onMap = m->onMap;
            item.oneSided = m->shape == MeshShape::Custom && m->oneSided;
            if (m->shape == MeshShape::Custom) {
                if (!m->hasTriangles()) continue;
                Vec3 lo = m->uploaded.lo, hi = m->uploaded.hi;
                item.key = m->uploaded.key;
                if (!m->vertices.empty()) {
                    const CachedKey& cached = keyFor(*m);
                    lo = cached.lo;
                    hi = cached.hi;
                    item.key = cached.key;
                }
                item.model = movedAndScaled(world, m->offset, {1, 1, 1});
                const Vec3 mid = (lo + hi) * 0.5f;
                item.centre = item.model.transformPoint(mid);
                const float stretch =
                    std::max({columnLength(item.model, 0), columnLength(item.model, 1), columnLength(item.model, 2)});
                item.radius = stretch * (hi - lo).length() * 0.5f;
            } else {
                item.key = MeshKey(m->shape);
                item.model = movedAndScaled(world, m->offset, m->size);
                item.centre = item.model.transformPoint({});
                item.radius = boundingRadius(item.model, 0.5f);
            }
            item.still = still(*m, item.model, item);
            out.items.push_back(item);
        } else if (type == typeid(PointLight)) {
            const auto* l = static_cast<const PointLight*>(c);
            out.lights.push_back({world.transformPoint({}), l->color, l->range, l->intensity});
        } else if (!out.lighting) {
            out.lighting = static_cast<const SceneLighting*>(c);
        }
    }
    for (const GameObject* child : o.children()) visit(*child, &world, out);
}

}  // namespace sl
