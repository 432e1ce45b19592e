/*
 * Converts between reference and screen pixels with one uniform scale about the window's centre.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/ui/UiSystem.h"

namespace sl {

SL_REGISTER_CLASS(Canvas) {}

Canvas::~Canvas() = default;

Vec2 Canvas::screenSize(const World& w) {
    if (const UiSystem* ui = w.service<UiSystem>()) return ui->screenSize();
    return {kReferenceWidth, kReferenceHeight};
}

// The smaller ratio makes both sides fit: 1920 x 720 gives min(1.5, 1) = 1, leaving 320 pixels
// free at each side.
float Canvas::scaleFactor(Vec2 screen) { return std::min(screen.x / kReferenceWidth, screen.y / kReferenceHeight); }

Vec2 Canvas::referenceToScreen(const World& w, Vec2 reference) {
    Vec2 screen = screenSize(w);
    return screen * 0.5f + reference * scaleFactor(screen);
}

Vec2 Canvas::screenToReference(const World& w, Vec2 screen) {
    Vec2 size = screenSize(w);
    float s = scaleFactor(size);
    // A window with no area has scale 0, and the centre is returned instead of dividing by it.
    return s > 0 ? (screen - size * 0.5f) / s : Vec2{};
}

}  // namespace sl
