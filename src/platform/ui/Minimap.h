#pragma once
// A top-down map drawn on the interface rectangle of its object: the corner minimap around its
// follow target, or the full map over a fixed centre. The renderer draws it, with the route and
// marks the game hands it; headless runs keep only the state.

#include <array>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"
#include "platform/ui/Color.h"

namespace sl {

enum class MapMarkShape { Pin, Arrow };

// A mark at a world place: a pin stays upright, an arrow points along `heading` (world yaw,
// degrees, 0 north).
struct MapMark {
    Vec3 position;
    MapMarkShape shape = MapMarkShape::Pin;
    float heading = 0;
    Color color{1, 1, 1, 1};
};

class Minimap : public Component {
public:
    // Out of line, beside the registration: a program that uses the class links that in too.
    ~Minimap() override;

    // The object the map is centred on (the player's bus); drawn as an arrow at the centre.
    SL_FIELD(ObjRef, target, optional());
    // World units from the centre to the edge of the map.
    SL_FIELD(float, range) = 120;
    // Turns the map with the target's heading, so up on the map is ahead.
    SL_FIELD(bool, rotateWithTarget) = true;
    // Centre on `centre` instead of the target, which is then only marked where it is.
    SL_FIELD(bool, fixedCentre) = false;
    Vec3 centre;

    // A path drawn over the map (the way to go), in world space.
    std::vector<Vec3> path;
    Color pathColor{0.2f, 0.75f, 1, 1};
    std::vector<MapMark> marks;
    // The streets as centre lines (each a pair of ends, world space) and their width: by night
    // they are drawn as light strokes over the dark map, where the city itself hardly shows.
    std::vector<std::array<Vec3, 2>> streets;
    float streetWidth = 0;
};

}  // namespace sl
