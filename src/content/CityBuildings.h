#pragma once
// The buildings along the roads: a front row of shops and flats and taller blocks behind, each a
// box with its facades, shop front, blade sign and roof laid over it.

#include <vector>

#include "content/CityMeshes.h"
#include "content/CityParts.h"

namespace sl::city {

// Buildings along both sides of every road, set back behind the sidewalk: a front row of shops
// and flats, and taller blocks behind them for a skyline.
// Returns the lots it built on.
std::vector<Lot> buildBuildings(World& w, GameObject* root, CityMeshes& mesh, const MapLayout& map, bool night);

}  // namespace sl::city
