#include "platform/movers/TrafficRegistry.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/movers/SignalStopLine.h"
#include "platform/movers/TrafficVehicleController.h"

namespace sl {

namespace {
template <class T>
void addOnce(std::vector<T*>& v, T* p) {
    if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}
template <class T>
void erase(std::vector<T*>& v, T* p) {
    v.erase(std::remove(v.begin(), v.end(), p), v.end());
}
}  // namespace

TrafficRegistry& TrafficRegistry::of(World& world) {
    if (TrafficRegistry* r = world.service<TrafficRegistry>()) return *r;
    return *world.addService(std::make_unique<TrafficRegistry>());
}

void TrafficRegistry::add(TrafficVehicleController* v) {
    addOnce(vehicles_, v);
    snapValid_ = false;
}
void TrafficRegistry::remove(TrafficVehicleController* v) {
    erase(vehicles_, v);
    snapValid_ = false;
}
void TrafficRegistry::add(SignalStopLine* s) {
    addOnce(stopLines_, s);
    snapValid_ = false;
}
void TrafficRegistry::remove(SignalStopLine* s) {
    erase(stopLines_, s);
    snapValid_ = false;
}

namespace {
// Whether an entry stands somewhere a cell can be worked out for; what does not (a body flung to
// no place) is kept in the first cell, where its own tests leave it out of any look-up.
bool placed(Vec3 p) { return std::fabs(p.x) < 1e7f && std::fabs(p.z) < 1e7f; }
}  // namespace

void TrafficRegistry::Grid::build(size_t n, const auto& positionOf) {
    entries.clear();
    columns = rows = 0;
    if (n == 0) return;
    // The ground the entries cover, in cells of kCell, doubled until the cells are few enough.
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        const Vec3 p = positionOf(i);
        if (!placed(p)) continue;
        if (!any) minX = maxX = p.x, minZ = maxZ = p.z, any = true;
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
    cell = kCell;
    auto span = [&](float lo, float hi) { return int64_t(std::floor(hi / cell)) - int64_t(std::floor(lo / cell)) + 1; };
    while (span(minX, maxX) * span(minZ, maxZ) > maxCells(n)) cell *= 2;
    x0 = int32_t(std::floor(minX / cell));
    z0 = int32_t(std::floor(minZ / cell));
    columns = int32_t(span(minX, maxX));
    rows = int32_t(span(minZ, maxZ));

    // Counting sort by cell: start[c] counts up to the end of cell c, then entries are placed back
    // to front, which leaves start[c] at the cell's first entry and a cell's entries in order.
    const size_t cells = size_t(columns) * size_t(rows);
    start.assign(cells + 1, 0);
    cellOfEntry.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const Vec3 p = positionOf(i);
        uint32_t c = 0;
        if (placed(p)) {
            const int32_t x = std::clamp(int32_t(std::floor(p.x / cell)) - x0, 0, columns - 1);
            const int32_t z = std::clamp(int32_t(std::floor(p.z / cell)) - z0, 0, rows - 1);
            c = uint32_t(size_t(x) * size_t(rows) + size_t(z));
        }
        cellOfEntry[i] = c;
        ++start[c];
    }
    for (size_t c = 1; c < cells; ++c) start[c] += start[c - 1];
    start[cells] = uint32_t(n);
    entries.resize(n);
    for (size_t i = n; i-- > 0;) entries[--start[cellOfEntry[i]]] = uint32_t(i);
}

void TrafficRegistry::refresh(const Time& t) {
    if (snapValid_ && snapTime_ == t.fixedTime && snapFrame_ == t.frameCount) return;
    snapValid_ = true;
    snapTime_ = t.fixedTime;
    snapFrame_ = t.frameCount;
    vehicleSnap_.clear();
    for (const TrafficVehicleController* v : vehicles_)
        vehicleSnap_.push_back({v, v->gameObject().id(), v->footprint(), v->speed()});
    lineSnap_.clear();
    for (const SignalStopLine* s : stopLines_) {
        const GameObject& o = s->gameObject();
        const Footprint at = Footprint::of(o.position(), o.forward(), 0, s->width);
        lineSnap_.push_back({s, at.position, at.forward, s->width, s->clearDistance, s->closed(), s->red()});
    }
    vehicleGrid_.build(vehicleSnap_.size(), [&](size_t i) { return vehicleSnap_[i].footprint.position; });
    const bool linesMoved =
        lineGridFor_.size() != lineSnap_.size() ||
        !std::equal(lineSnap_.begin(), lineSnap_.end(), lineGridFor_.begin(),
                    [](const LineSnap& l, const auto& was) { return l.line == was.first && l.position == was.second; });
    if (linesMoved) {
        lineGrid_.build(lineSnap_.size(), [&](size_t i) { return lineSnap_[i].position; });
        lineGridFor_.clear();
        for (const LineSnap& l : lineSnap_) lineGridFor_.emplace_back(l.line, l.position);
    }
}

const std::vector<TrafficRegistry::VehicleSnap>& TrafficRegistry::vehicleSnapshot(const Time& t) {
    refresh(t);
    return vehicleSnap_;
}

const std::vector<TrafficRegistry::LineSnap>& TrafficRegistry::lineSnapshot(const Time& t) {
    refresh(t);
    return lineSnap_;
}

}  // namespace sl
