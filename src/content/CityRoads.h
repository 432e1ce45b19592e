#pragma once
// The roads: asphalt with its wear and paint, kerbs and sidewalks round every junction, street
// lamps, trees, benches, bins and post boxes along them, and the crossings' paint.

#include <vector>

#include "content/CityMeshes.h"
#include "content/CityParts.h"

namespace sl::city {

// Lanes, kerbs and sidewalks, trees, benches and lamps along each road; asphalt and corners at
// each junction; centre and lane lines.
void buildRoads(World& w, GameObject* root, CityMeshes& mesh, const MapLayout& map, bool night);
// Zebra stripes across the road just behind each stop line, and the stop line itself.
void crossingPaint(MeshBuilder& flat, const MapLayout& map, Vec3 node, Vec3 in);

}  // namespace sl::city
