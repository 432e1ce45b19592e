#pragma once
// The level scene, build index 5 by day and 6 by night: one builder for both, on the city of the
// map file. Exposed for tests and benchmarks, which build it into a world of their own.

namespace sl {

class World;
class MapLayout;

inline constexpr int kDayLevelScene = 5;
inline constexpr int kNightLevelScene = 6;

// The city map both level scenes stand on, read once.
const MapLayout& levelMap();
void buildLevelScene(World& w, bool night);

}  // namespace sl
