#pragma once
// Between the ad network's overlay rectangles (reference pixels of a 1280 x 720 screen, origin top
// left, y down) and screen points (origin bottom left, y up). The reference area is fitted to the
// window exactly as the interface's canvases are, so ads and interface line up.

#include <utility>

#include "platform/adsdk/AdTypes.h"
#include "platform/ui/Canvas.h"

namespace sl::ad_screen {

inline Vec2 toScreen(const World& w, float x, float y) {
    return Canvas::referenceToScreen(w, {x - Canvas::kReferenceWidth * 0.5f, Canvas::kReferenceHeight * 0.5f - y});
}

inline Vec2 toAd(const World& w, Vec2 screen) {
    const Vec2 r = Canvas::screenToReference(w, screen);
    return {r.x + Canvas::kReferenceWidth * 0.5f, Canvas::kReferenceHeight * 0.5f - r.y};
}

// Screen-space corners (min, max) of an ad rectangle.
inline std::pair<Vec2, Vec2> bounds(const World& w, const AdRect& r) {
    const Vec2 topLeft = toScreen(w, r.x, r.y);
    const Vec2 bottomRight = toScreen(w, r.x + r.width, r.y + r.height);
    return {{topLeft.x, bottomRight.y}, {bottomRight.x, topLeft.y}};
}

}  // namespace sl::ad_screen
