#pragma once
// The level scene, by day and by night: one builder for both, on the city of the map file.
// Exposed for tests and benchmarks, which build it into a world of their own.

#include "level/SceneIndex.h"

namespace sl {

class World;
class MapLayout;

// The city map both level scenes stand on, read once.
const MapLayout& levelMap();
void buildLevelScene(World& w, bool night);

}  // namespace sl
