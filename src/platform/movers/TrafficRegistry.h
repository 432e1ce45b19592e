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
    // Cells keyed by their packed coordinates, each holding indices into a snapshot, sorted so
    // that one cell's entries sit together.
    struct Grid {
        std::vector<std::pair<uint64_t, uint32_t>> entries;
        void build(size_t n, const auto& positionOf);
        // The entries of cells (x, z0) to (x, z1): one column's cells sit together in the order.
        template <class F>
        void column(int32_t x, int32_t z0, int32_t z1, F&& f) const;
    };
    static uint64_t cellKey(int32_t x, int32_t z) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(z); }
    static int32_t cellOf(float v) { return int32_t(std::floor(v / kCell)); }
    template <class F>
    static void visit(const Grid& g, Vec3 p, float reach, F&& f) {
        visitBox(g, p.x - reach, p.x + reach, p.z - reach, p.z + reach, f);
    }
    template <class F>
    static void visitBox(const Grid& g, float minX, float maxX, float minZ, float maxZ, F&& f);

    void refresh(const Time& t);

    std::vector<TrafficVehicleController*> vehicles_;
    std::vector<SignalStopLine*> stopLines_;
    std::vector<VehicleSnap> vehicleSnap_;
    std::vector<LineSnap> lineSnap_;
    Grid vehicleGrid_, lineGrid_;
    double snapTime_ = -1;
    int64_t snapFrame_ = -1;
    bool snapValid_ = false;
};

template <class F>
void TrafficRegistry::Grid::column(int32_t x, int32_t z0, int32_t z1, F&& f) const {
    // Keys order by x's bits, then z's: a column with z of both signs is two runs.
    auto run = [&](int32_t from, int32_t to) {
        const uint64_t last = cellKey(x, to);
        auto it = std::lower_bound(entries.begin(), entries.end(), std::pair<uint64_t, uint32_t>{cellKey(x, from), 0});
        for (; it != entries.end() && it->first <= last; ++it) f(it->second);
    };
    if (z0 < 0 && z1 >= 0) {
        run(0, z1);
        run(z0, -1);
    } else {
        run(z0, z1);
    }
}

template <class F>
void TrafficRegistry::visitBox(const Grid& g, float minX, float maxX, float minZ, float maxZ, F&& f) {
    const int32_t x0 = cellOf(minX), x1 = cellOf(maxX);
    const int32_t z0 = cellOf(minZ), z1 = cellOf(maxZ);
    for (int32_t x = x0; x <= x1; ++x) g.column(x, z0, z1, f);
}

}  // namespace sl
