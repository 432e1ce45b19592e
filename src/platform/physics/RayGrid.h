#pragma once
// Where the collision objects' boxes lie on the ground plane, in square cells, for ray casts.
// Bullet's broadphase trees answer a ray only after visiting a large part of the city: the ground,
// the lake and the long kerbs make boxes that overlap everything. Here a ray walks the cells it
// crosses in order, nearest first, and stops at the first cell beyond its closest hit; the few
// boxes too large to file (the ground) are looked at by every ray.
//
// Objects are filed by their broadphase box (Bullet keeps it current for whatever moves). Those
// added as moving are filed with slack around them and re-filed by refreshMovers() once a step;
// whatever moves further between two refreshes (or is not a mover) is re-filed with update().
// Private to src/platform/physics.

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace sl {

class RayGrid {
public:
    // How far a mover may be carried between two refreshes, by code and by Bullet together, and
    // still be found.
    static constexpr float kMoverPad = 1.0f;
    // How far code may carry a mover in one go without re-filing it: a car at 72 km/h in a step.
    // Bullet's own motion of a step comes on top, up to 108 km/h.
    static constexpr float kSlack = 0.4f;

    void clear();
    // `moves`: a body, or a volume carried by one, whose box may change every step.
    void add(const btCollisionObject* o, bool moves);
    // Before the object leaves the physics world.
    void remove(const btCollisionObject* o);
    // Files again an object whose box has changed.
    void update(const btCollisionObject* o);
    void refreshMovers();
    size_t size() const { return entries_.size() - free_.size(); }

    // Calls visit(o) for every object whose box the segment from..to crosses, nearest cells first,
    // each object once. `best` is the fraction along the segment of the closest hit so far, which
    // visit lowers: the walk ends once the next cell begins beyond it.
    template <class Visit>
    void walk(const btVector3& from, const btVector3& to, const float& best, Visit&& visit) const;

private:
    struct Entry {
        const btCollisionObject* object = nullptr;
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // cells covered, inclusive; empty when big
        bool big = false;
        bool moves = false;
        mutable uint32_t seen = 0;  // the walk that last looked at it
    };
    static constexpr float kCell = 8.0f;
    // A box over more cells than this is kept aside and looked at by every ray.
    static constexpr int kMaxCells = 256;

    // floor(v / kCell), without the library call (this runs for every mover every step).
    static int cellOf(float v) {
        float q = v * (1.0f / kCell);
        if (!(q > -1e9f)) q = -1e9f;  // NaN too
        if (q > 1e9f) q = 1e9f;
        const int i = int(q);
        return i - int(q < float(i));
    }
    static uint64_t key(int x, int z) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(z); }
    int indexOf(const btCollisionObject* o) const;
    void file(uint32_t index);
    void unfile(uint32_t index);
    // Whether the segment crosses the object's box (a cheap test before the exact one).
    static bool crossesBox(const btCollisionObject& o, const btVector3& from, const btVector3& invDir,
                           const float& best);

    std::vector<Entry> entries_;
    std::vector<uint32_t> movers_;
    std::vector<uint32_t> big_;
    std::vector<uint32_t> free_;  // entries of objects removed, to be reused
    std::unordered_map<uint64_t, std::vector<uint32_t>> cells_;
    mutable uint32_t walks_ = 0;
};

inline bool RayGrid::crossesBox(const btCollisionObject& o, const btVector3& from, const btVector3& invDir,
                                const float& best) {
    const btBroadphaseProxy* p = o.getBroadphaseHandle();
    if (!p) return false;
    float enter = 0, exit = best < 1.0f ? best : 1.0f;
    for (int i = 0; i < 3; ++i) {
        float t1 = (p->m_aabbMin[i] - from[i]) * invDir[i];
        float t2 = (p->m_aabbMax[i] - from[i]) * invDir[i];
        if (std::isnan(t1) || std::isnan(t2)) {  // parallel and on a face: inside on this axis
            if (from[i] < p->m_aabbMin[i] || from[i] > p->m_aabbMax[i]) return false;
            continue;
        }
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > enter) enter = t1;
        if (t2 < exit) exit = t2;
        if (enter > exit) return false;
    }
    return true;
}

template <class Visit>
void RayGrid::walk(const btVector3& from, const btVector3& to, const float& best, Visit&& visit) const {
    // A segment from something that has flown off (not finite, or far past any city) meets
    // nothing here, and the cell walk below would take for ever.
    constexpr float kFar = 1e6f;
    for (int i = 0; i < 3; ++i)
        if (!(std::fabs(from[i]) < kFar) || !(std::fabs(to[i]) < kFar)) return;
    const btVector3 d = to - from;
    btVector3 invDir;
    for (int i = 0; i < 3; ++i) invDir[i] = d[i] == 0 ? btScalar(INFINITY) : btScalar(1) / d[i];
    const uint32_t walk = ++walks_;
    auto look = [&](uint32_t index) {
        const Entry& e = entries_[index];
        if (e.seen == walk) return;
        e.seen = walk;
        if (crossesBox(*e.object, from, invDir, best)) visit(*e.object);
    };
    for (uint32_t index : big_) look(index);

    // The cells along the segment in the order it enters them (x and z; height plays no part).
    int x = cellOf(from.x()), z = cellOf(from.z());
    const int endX = cellOf(to.x()), endZ = cellOf(to.z());
    const int stepX = d.x() > 0 ? 1 : -1, stepZ = d.z() > 0 ? 1 : -1;
    const float deltaX = d.x() == 0 ? INFINITY : kCell / std::fabs(d.x());
    const float deltaZ = d.z() == 0 ? INFINITY : kCell / std::fabs(d.z());
    float nextX = d.x() == 0 ? INFINITY : ((x + (stepX > 0 ? 1 : 0)) * kCell - from.x()) / d.x();
    float nextZ = d.z() == 0 ? INFINITY : ((z + (stepZ > 0 ? 1 : 0)) * kCell - from.z()) / d.z();
    float enter = 0;
    for (int left = std::abs(endX - x) + std::abs(endZ - z) + 1; left > 0 && enter <= best; --left) {
        if (auto it = cells_.find(key(x, z)); it != cells_.end())
            for (uint32_t index : it->second) look(index);
        if (x == endX && z == endZ) break;
        if (nextX < nextZ) {
            enter = nextX;
            nextX += deltaX;
            x += stepX;
        } else {
            enter = nextZ;
            nextZ += deltaZ;
            z += stepZ;
        }
    }
}

}  // namespace sl
