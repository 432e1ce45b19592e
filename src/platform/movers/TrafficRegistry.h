#pragma once
// The traffic of one world that vehicles look out for: every live traffic vehicle and every stop
// line. A world service, made the first time something asks for it.
//
// Every vehicle looks at the others about it each physics step, so where they all stand is taken
// once per step (the snapshot) and sorted into a grid of square cells on the ground; a look-up
// visits only the cells within reach, which keeps the cost per vehicle flat however big the town.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/movers/TrafficLookout.h"

namespace sl {

class World;
class SignalStopLine;
class TrafficSpawner;
class TrafficVehicleController;
struct Time;

class TrafficRegistry {
public:
    struct VehicleSnap {
        const TrafficVehicleController* vehicle;
        uint64_t id;  // its object's
        Footprint footprint;
        float speed;
    };
    struct LineSnap {
        const SignalStopLine* line;
        Vec3 position, forward;
        float width, clearDistance;
        bool closed, red;
    };
    // Side of a grid cell, metres.
    static constexpr float kCell = 32;

    static TrafficRegistry& of(World& world);

    const std::vector<TrafficVehicleController*>& vehicles() const { return vehicles_; }
    // The world's spawner that traffic reads the player from (the latest one made); the spawner
    // sets and clears it itself.
    TrafficSpawner* spawner() const { return spawner_; }
    void setSpawner(TrafficSpawner* s) { spawner_ = s; }
    const std::vector<SignalStopLine*>& stopLines() const { return stopLines_; }

    // Where every vehicle and line stands, as of the first call in this physics step.
    const std::vector<VehicleSnap>& vehicleSnapshot(const Time& t);
    const std::vector<LineSnap>& lineSnapshot(const Time& t);
    // Calls f for every vehicle (line) of the snapshot whose cell lies within `reach` of p on the
    // ground; some may be a little further off, none within reach is left out.
    template <class F>
    void vehiclesNear(const Time& t, Vec3 p, float reach, F&& f) {
        refresh(t);
        visit(vehicleGrid_, p, reach, [&](uint32_t i) { f(vehicleSnap_[i]); });
    }
    // The same for the vehicles whose cell meets a box on the ground.
    template <class F>
    void vehiclesIn(const Time& t, float minX, float maxX, float minZ, float maxZ, F&& f) {
        refresh(t);
        visitBox(vehicleGrid_, minX, maxX, minZ, maxZ, [&](uint32_t i) { f(vehicleSnap_[i]); });
    }
    template <class F>
    void linesNear(const Time& t, Vec3 p, float reach, F&& f) {
        refresh(t);
        visit(lineGrid_, p, reach, [&](uint32_t i) { f(lineSnap_[i]); });
    }

    void add(TrafficVehicleController* v);
    void remove(TrafficVehicleController* v);
    void add(SignalStopLine* s);
    void remove(SignalStopLine* s);

private:
    // Square cells over the ground the entries cover, column by column (x, then z): the entries
    // of each cell are indices into a snapshot, and one column's cells sit together, so a box is
    // one run of entries per column. A town too spread out for that many cells of kCell gets
    // coarser cells; a look-up then visits more entries, never fewer.
    struct Grid {
        float cell = kCell;
        int32_t x0 = 0, z0 = 0, columns = 0, rows = 0;
        std::vector<uint32_t> start;  // first entry of each cell, and the end of the last
        std::vector<uint32_t> entries;
        std::vector<uint32_t> cellOfEntry;  // scratch for the build
        void build(size_t n, const auto& positionOf);
        template <class F>
        void visitBox(float minX, float maxX, float minZ, float maxZ, F&& f) const;
    };
    // Cells a grid may have: a few per entry, so that a sparse town does not pay every step for
    // thousands of empty cells, and never more than enough for a dense town some kilometres across.
    static int64_t maxCells(size_t entries) { return std::clamp<int64_t>(4 * int64_t(entries), 256, 1 << 14); }
    template <class F>
    static void visit(const Grid& g, Vec3 p, float reach, F&& f) {
        g.visitBox(p.x - reach, p.x + reach, p.z - reach, p.z + reach, f);
    }
    template <class F>
    static void visitBox(const Grid& g, float minX, float maxX, float minZ, float maxZ, F&& f) {
        g.visitBox(minX, maxX, minZ, maxZ, f);
    }

    void refresh(const Time& t);

    TrafficSpawner* spawner_ = nullptr;

    std::vector<TrafficVehicleController*> vehicles_;
    std::vector<SignalStopLine*> stopLines_;
    std::vector<VehicleSnap> vehicleSnap_;
    std::vector<LineSnap> lineSnap_;
    Grid vehicleGrid_, lineGrid_;
    // Where the lines stood when their grid was built: lines seldom move, so most steps keep it.
    std::vector<std::pair<const SignalStopLine*, Vec3>> lineGridFor_;
    double snapTime_ = -1;
    int64_t snapFrame_ = -1;
    bool snapValid_ = false;
};

template <class F>
void TrafficRegistry::Grid::visitBox(float minX, float maxX, float minZ, float maxZ, F&& f) const {
    if (columns == 0 || !(minX <= maxX) || !(minZ <= maxZ)) return;
    // Clamped in floats first: a box reaching far past the grid must not overflow the cell index.
    auto index = [&](float v, int32_t origin, int32_t count) {
        const float c = std::floor(v / cell) - float(origin);
        return int32_t(std::clamp(c, -1.0f, float(count)));
    };
    const int32_t cx0 = std::max(index(minX, x0, columns), 0), cx1 = std::min(index(maxX, x0, columns), columns - 1);
    const int32_t cz0 = std::max(index(minZ, z0, rows), 0), cz1 = std::min(index(maxZ, z0, rows), rows - 1);
    if (cx0 > cx1 || cz0 > cz1) return;
    for (int32_t x = cx0; x <= cx1; ++x) {
        const size_t column = size_t(x) * size_t(rows);
        const uint32_t end = start[column + size_t(cz1) + 1];
        for (uint32_t k = start[column + size_t(cz0)]; k < end; ++k) f(entries[k]);
    }
}

}  // namespace sl
