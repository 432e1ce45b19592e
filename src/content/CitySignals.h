#pragma once
// The signalled junctions: a head with its pole, lamps and stop line for every road arriving at
// one, the junction's signal manager, and the crossings' paint at every junction.

#include <vector>

#include "content/CityBuilder.h"
#include "content/CityMeshes.h"
#include "content/CityParts.h"

namespace sl::city {

void buildIntersections(World& w, GameObject* root, CityMeshes& mesh, const MapLayout& map, City& city);

}  // namespace sl::city
