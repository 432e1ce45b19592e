#pragma once
// The traffic of the level scenes: the routes along the map's traffic loops (lane centres, with
// curves through the junctions), AI-driven cars placed on them, waypoint cars that hold for the
// bus ahead, footpaths for pedestrians, and the traffic spawner that keeps traffic about the
// driven bus.

#include <string>

#include "platform/core/Math.h"

namespace sl {

class World;
class GameObject;
class MapLayout;
class WaypointPath;
class MeshBuilder;

// An AI-driven car: its controller starts on the route it is given, it counts the bus's knocks
// and stops burning after enough of them.
GameObject* buildAiCar(World& w, GameObject* parent, const std::string& name, WaypointPath* route, Vec3 pos,
                       float yawDeg, int look, bool night);
// A car on a waypoint mover that holds while the bus is close in front of it. `heldByBay` tags
// it "trafic", so a bus with the bay check holds it while touching it.
GameObject* buildWaypointCar(World& w, GameObject* parent, const std::string& name, WaypointPath* route, int startPoint,
                             int look, bool heldByBay, bool night);

// A parked car in the builder's placement: one of the traffic's bodies and paints (`look` as the
// traffic's, but never a taxi), standing on y 0, its nose towards +z.
void parkedCarMesh(MeshBuilder& m, int look);
// The size of car `look`: width, roof, length.
Vec3 carSize(int look);

// `buses` is the bus holder; the spawner spawns around the driven one.
void buildTraffic(World& w, const MapLayout& map, GameObject* buses, bool night);

}  // namespace sl
