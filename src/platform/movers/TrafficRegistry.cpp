#include "platform/movers/TrafficRegistry.h"

#include <algorithm>
#include <memory>

#include "platform/core/World.h"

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

void TrafficRegistry::add(TrafficVehicleController* v) { addOnce(vehicles_, v); }
void TrafficRegistry::remove(TrafficVehicleController* v) { erase(vehicles_, v); }
void TrafficRegistry::add(SignalStopLine* s) { addOnce(stopLines_, s); }
void TrafficRegistry::remove(SignalStopLine* s) { erase(stopLines_, s); }

}  // namespace sl
