#pragma once
// Draws the interface as the UiSystem orders it (what is drawn last is on top, and is what a
// touch hits first): images with their colour, fill and turn; labels; sliders without their own
// child graphics; and, where a Minimap sits, the inset the caller draws for it.

#include <array>
#include <functional>
#include <vector>

#include "platform/render/UiPainter.h"

namespace sl {

class World;
class Minimap;

class UiRenderer {
public:
    using MinimapDrawer = std::function<void(const Minimap&, Vec2 min, Vec2 max)>;

    // Returns how many elements it drew.
    size_t render(const World& world, UiPainter& painter, const MinimapDrawer& minimap);

    // Framebuffer rectangles (x, y, width, height) the interface will paint opaquely over the 3D
    // view, a pixel in from their edges: plain opaque images standing square, and minimap insets.
    static std::vector<std::array<int, 4>> opaqueRects(const World& world);

    // The screen box of a rectangle's object, from its four corners.
    static ScreenBox boxOf(const std::array<Vec3, 4>& corners);
};

}  // namespace sl
