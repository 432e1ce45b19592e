#pragma once
// The grass's planting: mown corners with flower beds and shrubs at the junctions, and tufts over
// the verges.

#include <vector>

#include "content/CityMeshes.h"
#include "content/CityParts.h"

namespace sl::city {

void buildPlanting(CityMeshes& mesh, const MapLayout& map, const std::vector<Lot>& built);

}  // namespace sl::city
