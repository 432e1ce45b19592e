#include "platform/physics/RayGrid.h"

#include <algorithm>

namespace sl {

namespace {
// Boxes are filed a little larger, so that a ray through a cell corner still finds a box that only
// touches the cell it skipped.
constexpr float kPad = 0.01f;
}  // namespace

void RayGrid::clear() {
    entries_.clear();
    free_.clear();
    movers_.clear();
    big_.clear();
    cells_.clear();
}

void RayGrid::add(const btCollisionObject* o, bool moves) {
    if (indexOf(o) >= 0) return;
    uint32_t index;
    if (free_.empty()) {
        index = uint32_t(entries_.size());
        entries_.emplace_back();
    } else {
        index = free_.back();
        free_.pop_back();
    }
    Entry& e = entries_[index];
    e = Entry{};
    e.object = o;
    e.moves = moves;
    const_cast<btCollisionObject*>(o)->setUserIndex2(int(index));
    if (moves) movers_.push_back(index);
    file(index);
}

void RayGrid::remove(const btCollisionObject* o) {
    const int found = indexOf(o);
    if (found < 0) return;
    const auto index = uint32_t(found);
    unfile(index);
    if (entries_[index].moves) std::erase(movers_, index);
    entries_[index] = Entry{};
    free_.push_back(index);
    const_cast<btCollisionObject*>(o)->setUserIndex2(-1);
}

int RayGrid::indexOf(const btCollisionObject* o) const {
    const int index = o->getUserIndex2();
    if (index < 0 || size_t(index) >= entries_.size() || entries_[size_t(index)].object != o) return -1;
    return index;
}

void RayGrid::update(const btCollisionObject* o) {
    const int index = indexOf(o);
    if (index < 0) return;
    unfile(uint32_t(index));
    file(uint32_t(index));
}

void RayGrid::refreshMovers() {
    for (uint32_t index : movers_) {
        const Entry& e = entries_[index];
        const btBroadphaseProxy* p = e.object->getBroadphaseHandle();
        if (!p) continue;
        // Most movers stay inside the cells they were filed in from one step to the next.
        if (!e.big && cellOf(p->m_aabbMin.x() - kPad) >= e.x0 && cellOf(p->m_aabbMin.z() - kPad) >= e.z0 &&
            cellOf(p->m_aabbMax.x() + kPad) <= e.x1 && cellOf(p->m_aabbMax.z() + kPad) <= e.z1)
            continue;
        unfile(index);
        file(index);
    }
}

void RayGrid::file(uint32_t index) {
    Entry& e = entries_[index];
    const btBroadphaseProxy* p = e.object->getBroadphaseHandle();
    if (!p) {
        e.x1 = e.x0 - 1;  // not in the world: nowhere
        return;
    }
    const float pad = e.moves ? kMoverPad : kPad;
    e.x0 = cellOf(p->m_aabbMin.x() - pad);
    e.z0 = cellOf(p->m_aabbMin.z() - pad);
    e.x1 = cellOf(p->m_aabbMax.x() + pad);
    e.z1 = cellOf(p->m_aabbMax.z() + pad);
    const int64_t cells = int64_t(e.x1 - e.x0 + 1) * int64_t(e.z1 - e.z0 + 1);
    e.big = cells > kMaxCells;
    if (e.big) {
        big_.push_back(index);
        return;
    }
    for (int x = e.x0; x <= e.x1; ++x)
        for (int z = e.z0; z <= e.z1; ++z) cells_[key(x, z)].push_back(index);
}

void RayGrid::unfile(uint32_t index) {
    Entry& e = entries_[index];
    if (e.big) {
        std::erase(big_, index);
        e.big = false;
        return;
    }
    for (int x = e.x0; x <= e.x1; ++x)
        for (int z = e.z0; z <= e.z1; ++z) {
            auto it = cells_.find(key(x, z));
            // An emptied cell is kept: a car driving through files into it again soon.
            if (it != cells_.end()) std::erase(it->second, index);
        }
    e.x1 = e.x0 - 1;
}

}  // namespace sl
