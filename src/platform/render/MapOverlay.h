#pragma once
// What the game draws over a map (the corner minimap or the full map): the route as a band along
// the roads, pins at places, arrows for what moves. Marks out of the map's frame are held at its
// edge, so the way to them still shows.

#include <vector>

#include "platform/render/Mat4.h"
#include "platform/render/RenderList.h"
#include "platform/render/UiPainter.h"
#include "platform/ui/Minimap.h"

namespace sl {

class MapOverlay {
public:
    // `viewProj` is the map's camera; min and max its rectangle on screen. By `night` the map's
    // streets are drawn first, as light strokes, and the route glows. `movers` (traffic, the bus:
    // what the map's kept picture leaves out) are drawn as dots under the route and the marks.
    static void draw(UiPainter& p, const Minimap& map, const Mat4& viewProj, Vec2 min, Vec2 max, bool night = false,
                     const std::vector<DrawItem>* movers = nullptr);
    // A mover's dot: its own colour by day, lit warm by night, so it reads on the dark map.
    static Color moverColor(const DrawItem& item, bool night);
    // The light lines of the streets and the route's glow, by night.
    static constexpr Color kStreetLine{0.62f, 0.7f, 0.84f, 0.95f};
    static constexpr Color kStreetHalo{0.25f, 0.33f, 0.5f, 0.45f};
};

}  // namespace sl
