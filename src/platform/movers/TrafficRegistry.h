#pragma once
// The traffic of one world that vehicles look out for: every live traffic vehicle and every stop
// line. A world service, made the first time something asks for it.
//
// Every vehicle looks at every other one each physics step, so where they all stand is taken
// once per step (the snapshot) rather than once per pair.

#include <cstdint>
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
        Vec3 position, forward;
        float width, clearDistance;
        bool closed;
    };

    static TrafficRegistry& of(World& world);

    const std::vector<TrafficVehicleController*>& vehicles() const { return vehicles_; }
    const std::vector<SignalStopLine*>& stopLines() const { return stopLines_; }

    // Where every vehicle and line stands, as of the first call in this physics step.
    const std::vector<VehicleSnap>& vehicleSnapshot(const Time& t);
    const std::vector<LineSnap>& lineSnapshot(const Time& t);

    void add(TrafficVehicleController* v);
    void remove(TrafficVehicleController* v);
    void add(SignalStopLine* s);
    void remove(SignalStopLine* s);

private:
    void refresh(const Time& t);

    std::vector<TrafficVehicleController*> vehicles_;
    std::vector<SignalStopLine*> stopLines_;
    std::vector<VehicleSnap> vehicleSnap_;
    std::vector<LineSnap> lineSnap_;
    double snapTime_ = -1;
    int64_t snapFrame_ = -1;
    bool snapValid_ = false;
};

}  // namespace sl
