#pragma once
// The way the computer player drives to a stop: lane points along the roads of the map, round the
// corners and into the bay, with the signals and the dead ends it passes on the way. Planned from
// where the bus stands and how it faces; the driver follows it.

#include <vector>

#include "content/MapLayout.h"
#include "platform/core/Handle.h"

namespace sl {

class World;
class GameObject;

struct AutoplayRoute {
    // Signalled junctions on the path: the path index where the turn begins and the signal head
    // that governs the bus's approach.
    struct Light {
        size_t at;
        ObjRef head;
    };
    // Dead ends on the path where the bus turns back: the path index where the turn begins and
    // the heading the bus comes in on.
    struct TurnBack {
        size_t at;
        Vec3 in;
        Vec3 node;  // the dead end's centre
    };

    Vec3 bayCentre;                   // on the ground, under the stop's gate
    Vec3 bayAxis;                     // the way a bus faces in the bay
    std::vector<Vec3> path;           // lane points ahead, the last one the bay centre
    std::vector<Vec3> lanePath;       // the same, never bent round an obstacle
    std::vector<Light> lights;        // in path order
    std::vector<TurnBack> turnsBack;  // in path order

    // Along the lanes from the bus to the bay of the stop; false when the stop stands at no bay of
    // the map, the bus is in no lane or no road leads there.
    bool plan(World& world, const MapLayout& map, Vec3 busAt, Vec3 busHeading, GameObject& stop);
    // From level with the bus, straight along the bay's line into the bay.
    void straightIn(Vec3 busAt);
    // Bends the path from index `from` on round an obstacle standing at `obstacleAt`, into the
    // other lane alongside it.
    void bendAround(Vec3 obstacleAt, size_t from, float laneWidth);
};

}  // namespace sl
