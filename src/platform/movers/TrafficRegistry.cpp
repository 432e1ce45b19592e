#include "platform/movers/TrafficRegistry.h"

#include <algorithm>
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

void TrafficRegistry::Grid::build(size_t n, const auto& positionOf) {
    entries.clear();
    for (size_t i = 0; i < n; ++i) {
        const Vec3 p = positionOf(i);
        entries.push_back({cellKey(cellOf(p.x), cellOf(p.z)), uint32_t(i)});
    }
    std::sort(entries.begin(), entries.end());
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
    lineGrid_.build(lineSnap_.size(), [&](size_t i) { return lineSnap_[i].position; });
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
