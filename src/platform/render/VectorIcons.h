#pragma once
// Interface pictures drawn from vector shapes instead of textures: the in-level button icons
// ("icon.pause", "icon.camera", ...), the pedals, the steering wheel, the speedometer dial and its
// needle, the result dialog's stars ("icon.star"), the front end's rounded faces ("panel.round" for
// a button, "panel.card" for a panel, both with a drop shadow) and its icons ("icon.play",
// "icon.gear", "icon.lock", "icon.sun", "icon.moon", ...). An image whose sprite names one of them is drawn as that
// shape in the image's colour, turned and scaled with its rectangle, in the same run of plain quads as the rest.

#include <string>

#include "platform/render/UiPainter.h"

namespace sl {

class VectorIcons {
public:
    static bool known(const std::string& sprite);
    // Draws the shape filling `box`; false when the sprite names none.
    static bool draw(UiPainter& p, const std::string& sprite, const ScreenBox& box, Color color);
};

}  // namespace sl
