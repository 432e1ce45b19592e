// Checks of the scene content that the level's components rely on and that their own classes do
// not check: the buses' lamps, cameras, doors and sensors, the stops' gates and bays and whether a
// bus can reach them by road, the figures' paths and events, the intersections' lamp order. Each
// is added to the class whose contract it is, so the scene validator reports it on the object
// that carries that class.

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
#include "driving/GameControler.h"
#include "driving/MapManager.h"
#include "driving/SpeedoMeterWorking.h"
#include "driving/SteeringWheel.h"
#include "driving/VehicleInputAdapter.h"
#include "level/BusWorking.h"
#include "level/LevelManager.h"
#include "level/PassengerController.h"
#include "level/VehicleManager.h"
#include "level/characterMovement.h"
#include "level/checkparking.h"
#include "platform/anim/Animator.h"
#include "platform/core/Binding.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/movers/TrafficVehicleController.h"
#include "platform/movers/Waypoint.h"
#include "platform/movers/WaypointMover.h"
#include "platform/movers/WaypointPath.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/EngineSound.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehiclePhysics.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Image.h"
#include "traffic/ChowkSignalManager.h"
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

template <class Fn>
void eachObject(const GameObject& o, const Fn& fn) {
    fn(o);
    for (const GameObject* c : o.children()) eachObject(*c, fn);
}

bool anyTagged(const World& w, std::string_view tag) {
    bool found = false;
    for (const GameObject* root : w.roots())
        eachObject(*root, [&](const GameObject& o) { found = found || o.compareTag(tag); });
    return found;
}

// Where the visible parts of `group` lie, on average, in `frame`'s space.
Vec3 meanPosition(const GameObject& group, const GameObject& frame) {
    Vec3 sum;
    int n = 0;
    eachObject(group, [&](const GameObject& o) {
        sum += frame.inverseTransformPoint(o.position());
        ++n;
    });
    return n ? sum / float(n) : Vec3{};
}

// ---- the bus

void checkBus(const BusWorking& bw, Out& out) {
    const GameObject& bus = bw.gameObject();
    if (!bus.getComponent<Rigidbody>()) out.push_back("bus has no Rigidbody to freeze at a stop");
    if (!bus.getComponent<Collider>()) out.push_back("bus has no collider on its own object");
    if (!bus.getComponent<VehiclePhysics>()) out.push_back("bus has no VehiclePhysics");
    if (!bus.getComponent<SpeedoMeterWorking>()) out.push_back("bus has no SpeedoMeterWorking");
    if (!bus.getComponentInChildren<checkSignalForPlayer>(true)) out.push_back("bus has no checkSignalForPlayer");

    if (const GameObject* cams = bus.find("campos"); cams && cams->childCount() > 1) {
        const GameObject* mounted = cams->child(1);
        if (!mounted->getComponent<Camera>()) out.push_back("camera position 1 of \"campos\" has no Camera");
        if (mounted->activeSelf()) out.push_back("the mounted camera (\"campos\" child 1) is active in the scene");
    }
    // Child 0 holds the right-hand lamps and child 1 the left-hand ones.
    if (const GameObject* lamps = bus.find("carsignals"); lamps && lamps->childCount() >= 2) {
        if (meanPosition(*lamps->child(0), bus).x <= 0)
            out.push_back("\"carsignals\" child 0 is not on the right side");
        if (meanPosition(*lamps->child(1), bus).x >= 0) out.push_back("\"carsignals\" child 1 is not on the left side");
    }
    if (const GameObject* doors = bw.doors.get()) {
        if (doors->childCount() == 0) out.push_back("BusWorking.doors holds no door leaf");
        for (const GameObject* leaf : doors->children()) {
            const auto* anim = leaf->getComponent<Animator>();
            if (!anim || !anim->hasParameter("dooropen") || !anim->hasParameter("doorclose"))
                out.push_back("door leaf " + quoted(leaf->name()) +
                              " has no animator with \"dooropen\" and \"doorclose\"");
        }
    }
    const std::pair<const char*, const GameObject*> hidden[] = {
        {"parkingbar", bw.parkingbar ? &bw.parkingbar->gameObject() : nullptr},
        {"busdoorbtn", bw.busdoorbtn.get()},
        {"speedUpPassengerBtn", bw.speedUpPassengerBtn.get()},
        {"TurnArround", bw.TurnArround.get()}};
    for (auto [name, o] : hidden)
        if (o && o->activeSelf()) out.push_back(std::string("BusWorking.") + name + " is shown in the scene");
}

void checkAdapter(const VehicleInputAdapter& a, Out& out) {
    if (!a.target && !a.gameObject().getComponent<VehiclePhysics>())
        out.push_back("vehicle input adapter has no vehicle physics to drive");
    if (!a.steerWheel) out.push_back("vehicle input adapter has no steerWheel for wheel steering");
}

void checkBayCheck(const checkparking& c, Out& out) {
    const GameObject& bus = c.gameObject();
    const GameObject* models = bus.find("Passenger");
    if (!models || models->childCount() == 0) out.push_back("bay-check bus has no \"Passenger\" models");
    if (!bus.getComponent<VehiclePhysics>()) out.push_back("bay-check bus has no VehiclePhysics to pause");
    if (!bus.getComponent<EngineSound>()) out.push_back("bay-check bus has no EngineSound");
}

void checkLookAhead(const checkSignalForPlayer& s, Out& out) {
    if (s.distance <= 0 || s.distance1 <= 0) out.push_back("look-ahead ray lengths must be above 0");
    if (s.distance1 > s.distance) out.push_back("the near ray is longer than the far ray");
    if (!s.gameObject().getComponentInParent<BusWorking>()) out.push_back("look-ahead sits on no bus");
}

// ---- the stops

// A directed lane of the map, from node a to node b.
struct Lane {
    int from = -1, to = -1;
    float t = 0;
};

// The lane the point lies in, driving along `forward`; from = -1 when it lies in none.
Lane laneAt(const MapLayout& map, Vec3 p, Vec3 forward) {
    for (const MapRoad& r : map.roads)
        for (int dir = 0; dir < 2; ++dir) {
            const int from = dir ? r.b : r.a, to = dir ? r.a : r.b;
            const Vec3 d = map.direction(from, to);
            if (dot(d, forward) < 0.95f) continue;
            const Vec3 a = map.lanePoint({from, to, 0});
            const float t = dot(p - a, d) / r.length;
            const Vec3 off = p - map.lanePoint({from, to, t});
            if (t >= 0 && t <= 1 && std::sqrt(off.x * off.x + off.z * off.z) <= map.laneWidth * 0.5f)
                return {from, to, t};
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

    // The bay must sit in a lane, facing its way of travel, far enough from the junctions for the
    // run-in, and that lane must be reachable from where the bus starts.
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

// ---- figures

bool pathCalls(const WaypointPath& path, const Component& target, std::string_view op) {
    for (size_t i = 0; i < path.count(); ++i) {
        const GameObject* wp = path.waypoint(i);
        const auto* event = wp ? wp->getComponent<Waypoint>() : nullptr;
        if (!event) continue;
        for (const Binding& b : event->onArrival.bindings())
            if (b.target.get() == &target && b.operation == op) return true;
    }
    return false;
}

void checkFigure(const PassengerController& p, Out& out) {
    const GameObject& f = p.gameObject();
    if (!f.compareTag("passenger")) out.push_back("figure is not tagged \"passenger\"");
    const auto* anim = f.getComponent<Animator>();
    for (const char* flag : {"isidle", "iswalk", "issit", "isstand"})
        if (!anim || !anim->hasParameter(flag))
            out.push_back(std::string("figure's animator has no flag \"") + flag + "\"");
    bool trigger = false;
    for (const Collider* c : f.getComponents<Collider>()) trigger = trigger || c->isTrigger;
    if (!trigger) out.push_back("figure has no trigger collider for the bus to feel");
    const auto* mover = f.getComponent<WaypointMover>();
    const WaypointPath* path = mover ? mover->path.get() : nullptr;
    if (!path) {
        out.push_back("figure has no waypoint mover with a path");
        return;
    }
    for (const char* op : {"SitNow", "StopAndTurnArround"})
        if (!pathCalls(*path, p, op)) out.push_back(std::string("figure's path has no waypoint event calling ") + op);
}

void checkWalker(const characterMovement& m, Out& out) {
    if (m.enabled() && !anyTagged(m.world(), "door"))
        out.push_back("figure walker is on, but nothing is tagged \"door\"");
}

// ---- the rest of the level

void checkBuses(const VehicleManager& vm, Out& out) {
    if (int(vm.gameObject().childCount()) != buses::kBusCount)
        out.push_back("holds " + std::to_string(vm.gameObject().childCount()) + " buses, the bus shop sells " +
                      std::to_string(buses::kBusCount));
    for (const GameObject* bus : vm.gameObject().children())
        if (bus->activeSelf()) out.push_back("bus " + quoted(bus->name()) + " is active in the scene");
}

void checkIntersection(const ChowkSignalManager& m, Out& out) {
    const size_t heads = m.signalChowkType == 3 ? 3 : 4;
    const GameObject& o = m.gameObject();
    if (o.childCount() < heads)
        out.push_back("has " + std::to_string(o.childCount()) + " signal heads, its rotation needs " +
                      std::to_string(heads));
    for (const GameObject* head : o.children()) {
        if (head->childCount() < 3) out.push_back("signal head " + quoted(head->name()) + " has fewer than 3 lamps");
        for (size_t i = 0; i < head->childCount() && i < 3; ++i)
            if (head->child(i)->compareTag("sigstop"))
                out.push_back("signal head " + quoted(head->name()) + " has its stop marker among the lamps");
    }
}

void checkController(const GameControler& g, Out& out) {
    if (g.steerWheelUI && !g.steerWheelUI->getComponent<SteeringWheel>())
        out.push_back("steerWheelUI carries no SteeringWheel");
    if (g.gearDrive && g.gearReverse && g.gearDrive->parent() != g.gearReverse->parent())
        out.push_back("gearDrive and gearReverse are not in the same gear selector");
    for (auto [name, o] : {std::pair{"controldialoge", g.controldialoge.get()},
                           {"pauseDialoge", g.pauseDialoge.get()},
                           {"rateUsDialoge", g.rateUsDialoge.get()},
                           {"busdoorbtn", g.busdoorbtn.get()}})
        if (o && o->activeSelf()) out.push_back(std::string("GameControler.") + name + " is shown in the scene");
}

void checkMap(const MapManager& m, Out& out) {
    // The map view hides the level interface; a close button inside it could never be pressed.
    if (m.CancelBtn && m.mainCanvas && m.CancelBtn->isChildOf(m.mainCanvas.get()))
        out.push_back("MapManager.CancelBtn lies inside mainCanvas, which the map view hides");
}

// Traffic placed on top of other traffic is locked together from the first frame.
void checkTrafficStart(const TrafficVehicleController& v, Out& out) {
    if (!v.gameObject().activeInHierarchy()) return;
    const Footprint me = v.footprint();
    for (const TrafficVehicleController* other : v.world().findComponents<TrafficVehicleController>()) {
        // Each pair once; half a metre apart is as stuck as touching.
        if (other->gameObject().id() <= v.gameObject().id() || !other->gameObject().activeInHierarchy()) continue;
        if (me.overlaps(other->footprint(), 0.5f))
            out.push_back("traffic vehicle starts overlapping " + quoted(other->gameObject().path()));
    }
}

[[maybe_unused]] const bool registered = [] {
    addCheck<BusWorking>("BusWorking", &checkBus);
    addCheck<VehicleInputAdapter>("VehicleInputAdapter", &checkAdapter);
    addCheck<checkparking>("checkparking", &checkBayCheck);
    addCheck<checkSignalForPlayer>("checkSignalForPlayer", &checkLookAhead);
    addCheck<LevelManager>("LevelManager", &checkStops);
    addCheck<PassengerController>("PassengerController", &checkFigure);
    addCheck<characterMovement>("characterMovement", &checkWalker);
    addCheck<VehicleManager>("VehicleManager", &checkBuses);
    addCheck<ChowkSignalManager>("ChowkSignalManager", &checkIntersection);
    addCheck<GameControler>("GameControler", &checkController);
    addCheck<MapManager>("MapManager", &checkMap);
    addCheck<TrafficVehicleController>("TrafficVehicleController", &checkTrafficStart);
    return true;
}();

}  // namespace

}  // namespace sl
