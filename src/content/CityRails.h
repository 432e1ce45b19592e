#pragma once
// Guard rails where a road runs into a junction with no road straight on.

#include <vector>

#include "content/CityMeshes.h"
#include "content/CityParts.h"

namespace sl::city {

// Where a road runs into a junction with no road straight on, a bus that overshoots meets a guard
// rail at the back of the sidewalk, not open ground; red and white boards on it face the road
// that ends there. Where the junction has roads to the side the rail runs on along their outer edge.
void buildRails(World& w, GameObject* root, CityMeshes& mesh, const MapLayout& map);

}  // namespace sl::city
