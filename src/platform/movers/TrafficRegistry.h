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
        template <class F>
        void range(uint64_t key, F&& f) const;
    };
    static uint64_t cellKey(int32_t x, int32_t z) { return (uint64_t(uint32_t(x)) << 32) | uint32_t(z); }
    static int32_t cellOf(float v) { return int32_t(std::floor(v / kCell)); }
    template <class F>
    static void visit(const Grid& g, Vec3 p, float reach, F&& f);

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
void TrafficRegistry::Grid::range(uint64_t key, F&& f) const {
    auto it = std::lower_bound(entries.begin(), entries.end(), std::pair<uint64_t, uint32_t>{key, 0});
    for (; it != entries.end() && it->first == key; ++it) f(it->second);
}

template <class F>
void TrafficRegistry::visit(const Grid& g, Vec3 p, float reach, F&& f) {
    const int32_t x0 = cellOf(p.x - reach), x1 = cellOf(p.x + reach);
    const int32_t z0 = cellOf(p.z - reach), z1 = cellOf(p.z + reach);
    for (int32_t x = x0; x <= x1; ++x)
        for (int32_t z = z0; z <= z1; ++z) g.range(cellKey(x, z), f);
}

}  // namespace sl
