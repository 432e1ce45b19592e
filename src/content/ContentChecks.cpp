// The checks of the scene content that span several parts of the game, so that no one class's
// registration can hold them (each class's own contract is checked where the class is registered):
// - the bus: its speedometer and its red-light look-ahead (driving and traffic classes on a level
//   bus), and the look-ahead's bus (a traffic class that must sit on a level bus);
// - the stops: their gates, bays and markers against the city map, whether a bus can reach them
//   by road, and one passenger group per bus (the map is content data; the buses are the
//   VehicleManager's);
// - the buses: as many as the bus shop sells (the catalogue is content data).
// Each is added to the class whose object carries it, so the validator reports it on that object.

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "content/BusCatalogue.h"
#include "content/LevelScene.h"
#include "content/MapLayout.h"
#include "content/StopPrefab.h"
#include "driving/SpeedoMeterWorking.h"
#include "level/BusWorking.h"
#include "level/LevelManager.h"
#include "level/VehicleManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "traffic/checkSignalForPlayer.h"

namespace sl {

namespace {

using Out = std::vector<std::string>;

template <class T>
void addCheck(const char* className, std::function<void(const T&, Out&)> fn) {
    Reflection::declare(typeid(T), className).checks.push_back([fn = std::move(fn)](const Component& c, Out& out) {
        fn(static_cast<const T&>(c), out);
    });
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

// ---- the bus

// The bus's speedometer and its look-ahead for red lights belong to other parts of the game.
void checkBus(const BusWorking& bw, Out& out) {
    const GameObject& bus = bw.gameObject();
    if (!bus.getComponent<SpeedoMeterWorking>()) out.push_back("bus has no SpeedoMeterWorking");
    if (!bus.getComponentInChildren<checkSignalForPlayer>(true)) out.push_back("bus has no checkSignalForPlayer");
}

void checkLookAhead(const checkSignalForPlayer& s, Out& out) {
    if (!s.gameObject().getComponentInParent<BusWorking>()) out.push_back("look-ahead sits on no bus");
}

// ---- the stops

// A directed lane of the map, from node a to node b.
struct Lane {
    int from = -1, to = -1;
    float t = 0;
};

// The lane the point lies in, driving along `forward`, or between that lane and the kerb; from = -1
// when it lies in none.
Lane laneAt(const MapLayout& map, Vec3 p, Vec3 forward) {
    const float kerbSide = map.roadWidth * 0.5f - map.laneWidth * 0.5f;
    for (const MapRoad& r : map.roads)
        for (int dir = 0; dir < 2; ++dir) {
            const int from = dir ? r.b : r.a, to = dir ? r.a : r.b;
            const Vec3 d = map.direction(from, to);
            if (dot(d, forward) < 0.95f) continue;
            const Vec3 a = map.lanePoint({from, to, 0});
            const float t = dot(p - a, d) / r.length;
            const Vec3 off = p - map.lanePoint({from, to, t});
            const float aside = dot(off, cross(Vec3::up(), d));
            if (t >= 0 && t <= 1 && aside >= -map.laneWidth * 0.5f && aside <= kerbSide) return {from, to, t};
        }
    return {};
}

// Whether a bus starting in the lane from -> to can drive into the lane `goal`, never turning
// straight back except at a dead end.
bool laneReachable(const MapLayout& map, std::pair<int, int> start, std::pair<int, int> goal) {
    std::set<std::pair<int, int>> seen{start};
    std::vector<std::pair<int, int>> open{start};
    while (!open.empty()) {
        auto [from, at] = open.back();
        open.pop_back();
        if (std::pair{from, at} == goal) return true;
        for (int ri : map.nodes[size_t(at)].roads) {
            const MapRoad& r = map.roads[size_t(ri)];
            const int next = r.a == at ? r.b : r.a;
            if (next == from && !map.nodes[size_t(at)].deadEnd) continue;
            if (seen.insert({at, next}).second) open.push_back({at, next});
        }
    }
    return false;
}

bool insideBox(const GameObject& boxObj, const BoxCollider& box, Vec3 world) {
    const Vec3 l = boxObj.inverseTransformPoint(world) - box.center;
    const Vec3 h = box.size * 0.5f;
    return std::fabs(l.x) <= h.x && std::fabs(l.y) <= h.y && std::fabs(l.z) <= h.z;
}

void checkStopGeometry(const GameObject& stop, const MapLayout& map, Out& out) {
    const std::string who = "stop " + quoted(stop.name());
    const GameObject* gate = stop.childCount() > 0 ? stop.child(0) : nullptr;
    if (!gate || !gate->compareTag("checkdirection")) {
        out.push_back(who + " has no direction gate as child 0");
        return;
    }
    const auto* gateBox = gate->getComponent<BoxCollider>();
    if (!gateBox || !gateBox->isTrigger) {
        out.push_back(who + " direction gate is not a trigger box");
        return;
    }
    const GameObject* bay = stop.child(1);
    for (int i = 1; bay && i <= 4; ++i) {
        const GameObject* m = nullptr;
        for (const GameObject* c : bay->children())
            if (c->compareTag("park" + std::to_string(i))) m = c;
        if (!m) {
            out.push_back(who + " has no bay marker \"park" + std::to_string(i) + "\" in child 1");
            continue;
        }
        const auto* trig = m->getComponent<Collider>();
        if (!trig || !trig->isTrigger)
            out.push_back(who + " bay marker \"park" + std::to_string(i) + "\" is not a trigger");
        if (!insideBox(*gate, *gateBox, m->position()))
            out.push_back(who + " bay marker \"park" + std::to_string(i) + "\" lies outside the direction gate");
    }

    // The bay must sit in a lane or between it and the kerb, facing its way of travel, far enough from the junctions
    // for the run-in, and that lane must be reachable from where the bus starts.
    const Lane lane = laneAt(map, gate->position(), gate->forward());
    if (lane.from < 0) {
        out.push_back(who + " bay is not in a lane of the map facing its direction of travel");
        return;
    }
    const float len = map.roads[size_t(map.roadBetween(lane.from, lane.to))].length;
    const float clear = map.roadWidth * 0.5f + map.sidewalk;
    if (lane.t * len < kGateBack + clear || (1 - lane.t) * len < kGateAhead + clear)
        out.push_back(who + " bay is too close to a junction for its run-in");
    if (!laneReachable(map, {map.busStart.from, map.busStart.to}, {lane.from, lane.to}))
        out.push_back(who + " cannot be reached by road from the bus start");
}

void checkStops(const LevelManager& lm, Out& out) {
    const GameObject* stops = lm.parkingpos.get();
    if (!stops) return;
    const MapLayout* map = nullptr;
    try {
        map = &levelMap();
    } catch (const MapError& e) {
        out.push_back(std::string("the city map cannot be read: ") + e.what());
    }
    const auto* buses = lm.world().findComponent<VehicleManager>(true);
    for (const GameObject* stop : stops->children()) {
        if (map) checkStopGeometry(*stop, *map, out);
        const GameObject* groups = stop->find("passengers");
        if (buses && groups && groups->childCount() != buses->gameObject().childCount())
            out.push_back("stop " + quoted(stop->name()) + " has " + std::to_string(groups->childCount()) +
                          " passenger groups for " + std::to_string(buses->gameObject().childCount()) + " buses");
    }
}

// ---- the rest of the level

void checkBuses(const VehicleManager& vm, Out& out) {
    if (int(vm.gameObject().childCount()) != buses::kBusCount)
        out.push_back("holds " + std::to_string(vm.gameObject().childCount()) + " buses, the bus shop sells " +
                      std::to_string(buses::kBusCount));
    for (const GameObject* bus : vm.gameObject().children())
        if (bus->activeSelf()) out.push_back("bus " + quoted(bus->name()) + " is active in the scene");
}

[[maybe_unused]] const bool registered = [] {
    addCheck<BusWorking>("BusWorking", &checkBus);
    addCheck<checkSignalForPlayer>("checkSignalForPlayer", &checkLookAhead);
    addCheck<LevelManager>("LevelManager", &checkStops);
    addCheck<VehicleManager>("VehicleManager", &checkBuses);
    return true;
}();

}  // namespace

}  // namespace sl
