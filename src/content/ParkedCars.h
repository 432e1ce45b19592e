#pragma once
// The cars parked along the city's kerbs.

#include <vector>

#include "content/CityMeshes.h"
#include "content/CityParts.h"

namespace sl::city {

void buildParkedCars(World& w, GameObject* root, CityMeshes& mesh, const MapLayout& map);

}  // namespace sl::city
