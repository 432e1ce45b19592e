#pragma once
// What the game draws over a map (the corner minimap or the full map): the route as a band along
// the roads, pins at places, arrows for what moves. Marks out of the map's frame are held at its
// edge, so the way to them still shows.

#include "platform/render/Mat4.h"
#include "platform/render/UiPainter.h"
#include "platform/ui/Minimap.h"

namespace sl {

class MapOverlay {
public:
    // `viewProj` is the map's camera; min and max its rectangle on screen.
    static void draw(UiPainter& p, const Minimap& map, const Mat4& viewProj, Vec2 min, Vec2 max);
};

}  // namespace sl
