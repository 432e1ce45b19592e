#pragma once
// Builds the city of a map layout into a level scene: ground, roads with kerbs and sidewalks,
// buildings, water, obstacles, street lights, intersections with their traffic lights and the
// scene's lighting. Day and night share everything but the light.

#include <vector>

#include "content/MapLayout.h"

namespace sl {

class World;
class GameObject;

struct City {
    GameObject* root = nullptr;
    // Per map node: the intersection object carrying its ChowkSignalManager, or null.
    std::vector<GameObject*> intersections;
    // Per map node and approach road (the node's road order): the signal head facing traffic
    // that arrives on that road.
    std::vector<std::vector<GameObject*>> heads;
};

City buildCity(World& world, const MapLayout& map, bool night);

// Where a bus stands when it is parked in the stop's bay: against the kerb, to the right of the
// lane, facing the way of travel, so that the passengers step from the kerb straight to the door.
Vec3 stopBayCentre(const MapLayout& map, const MapStop& stop);
// How far the bay centre stands right of the lane centre, and from the bay centre to the kerb.
float stopBayShift(const MapLayout& map);
float stopKerbDistance(const MapLayout& map);

}  // namespace sl
