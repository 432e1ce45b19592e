#pragma once
// The city both level scenes stand in: roads between nodes, intersections, candidate stops,
// traffic routes, water and obstacles, read from a map file (data/city.json). The day and night
// scenes build the same layout; they differ in lighting only.
//
// Coordinates are metres, y up, z north. Traffic keeps to the right: a lane's centre lies
// laneWidth/2 to the right of the road's centre line in the direction of travel.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace sl {

struct MapError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct MapNode {
    std::string id;
    Vec3 position;
    int signal = 0;  // 0 none, 3 three-way, 4 four-way lights
    bool deadEnd = false;
    std::vector<int> roads;  // indices into roads, filled by the loader
};

struct MapRoad {
    int a = -1, b = -1;
    float length = 0;
};

// A point on a road in one direction of travel.
struct LanePlace {
    int from = -1, to = -1;  // nodes
    float t = 0;             // 0 at `from`, 1 at `to`
};

// How long the lights of every signalled junction show each phase, in seconds: green for the
// first and third approach, green for the second and fourth (the signal cycle's "red" delay),
// and the yellow of every change.
struct SignalTimes {
    float green = 12, crossGreen = 12, yellow = 3;
};

struct MapStop {
    std::string name;
    LanePlace place;
};

struct MapBox {
    Vec3 centre;
    Vec3 size;
};

struct TrafficRoute {
    std::string name;
    std::vector<int> nodes;  // a closed loop of adjacent nodes
    // Where the route's AI cars start, as shares of its waypoints from the first.
    std::vector<float> cars{0.25f, 0.75f};
};

class MapLayout {
public:
    static MapLayout load(const std::string& path);
    static MapLayout parse(const std::string& json, const std::string& sourceName);
    static std::string defaultPath();
    // Points defaultPath() elsewhere (nullopt: back to the packaged file).
    static void overridePath(std::optional<std::string> path);

    std::string name;
    float laneWidth = 4, roadWidth = 14, sidewalk = 4, kerbHeight = 0.3f;
    std::vector<MapNode> nodes;
    std::vector<MapRoad> roads;
    std::vector<MapStop> stops;
    std::vector<MapBox> water;
    std::vector<MapBox> obstacles;
    std::vector<TrafficRoute> trafficRoutes;
    LanePlace busStart;
    SignalTimes signalTimes;
    int buildingSeed = 1;

    int nodeIndex(const std::string& id) const;
    int roadBetween(int a, int b) const;  // -1 when not adjacent
    Vec3 direction(int from, int to) const;
    // Centre of the lane for travel from -> to, at fraction t of the way.
    Vec3 lanePoint(const LanePlace& p) const;
    float totalRoadLength() const;
    // Nodes to drive through from `start` (heading away from `cameFrom`, which may be -1) to
    // `goal`, never turning straight back; empty when unreachable. With `thenTo` (a node next to
    // `goal`) the route arrives at `goal` from any other side, so that it can drive on to
    // `thenTo` without turning back (a dead end is the exception: there is no other side).
    std::vector<int> route(int cameFrom, int start, int goal, int thenTo = -1) const;
};

}  // namespace sl
