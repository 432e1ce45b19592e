#pragma once
// The traffic of one world that vehicles look out for: every live traffic vehicle and every stop
// line. A world service, made the first time something asks for it.

#include <vector>

namespace sl {

class World;
class SignalStopLine;
class TrafficVehicleController;

class TrafficRegistry {
public:
    static TrafficRegistry& of(World& world);

    const std::vector<TrafficVehicleController*>& vehicles() const { return vehicles_; }
    const std::vector<SignalStopLine*>& stopLines() const { return stopLines_; }

    void add(TrafficVehicleController* v);
    void remove(TrafficVehicleController* v);
    void add(SignalStopLine* s);
    void remove(SignalStopLine* s);

private:
    std::vector<TrafficVehicleController*> vehicles_;
    std::vector<SignalStopLine*> stopLines_;
};

}  // namespace sl
