#pragma once
// Between the ad network's overlay rectangles (reference pixels of a 1280 x 720 screen, origin top
// left, y down) and screen rectangles (origin bottom left, y up). Ads are sized in the interface's
// scale (the reference area fitted to the screen's smaller side) and kept to the screen's edges
// as a real ad SDK keeps them: along each axis a rectangle spanning nine tenths of the reference
// screen or more keeps its distance from both edges (a full-width banner, a full-screen ad, the
// card inset in a banner), one in the low or high third keeps its distance from that edge (a
// bottom banner, a close button in the top right corner), and one in the middle third stays
// centred. A part of an ad follows the same rule inside its parent.

#include <utility>

#include "platform/adsdk/AdTypes.h"
#include "platform/ui/Canvas.h"

namespace sl::ad_screen {

// One axis: a span starting `start` reference pixels from the low edge of a reference extent,
// placed on a screen extent at `scale` screen pixels per reference pixel.
inline std::pair<float, float> place(float start, float length, float reference, float screen, float scale) {
    // Nearly the whole extent: both margins kept.
    if (length >= reference * 0.9f) return {start * scale, screen - (reference - start - length) * scale};
    const float centre = start + length * 0.5f;
    float lo = 0;
    if (centre < reference / 3)
        lo = start * scale;
    else if (centre > reference * 2 / 3)
        lo = screen - (reference - start) * scale;
    else
        lo = screen * 0.5f + (start - reference * 0.5f) * scale;
    return {lo, lo + length * scale};
}

// Screen-space corners (min, max) of an ad rectangle laid out in a parent rectangle that stands
// at `lo`..`hi` on screen: the same rule, against the parent's edges.
inline std::pair<Vec2, Vec2> placeIn(const AdRect& r, const AdRect& parent, Vec2 lo, Vec2 hi, float scale) {
    const auto [x0, x1] = place(r.x - parent.x, r.width, parent.width, hi.x - lo.x, scale);
    // Ad rectangles count y from the top; the screen counts it from the bottom.
    const auto [y0, y1] = place(parent.y + parent.height - r.y - r.height, r.height, parent.height, hi.y - lo.y, scale);
    return {{lo.x + x0, lo.y + y0}, {lo.x + x1, lo.y + y1}};
}

// Screen-space corners (min, max) of an ad rectangle.
inline std::pair<Vec2, Vec2> bounds(const World& w, const AdRect& r) {
    const Vec2 screen = Canvas::screenSize(w);
    return placeIn(r, {0, 0, Canvas::kReferenceWidth, Canvas::kReferenceHeight}, {0, 0}, screen,
                   Canvas::scaleFactor(screen));
}

// The same for a part of an ad (a button of a dialog, a line of a card), kept to its parent.
inline std::pair<Vec2, Vec2> bounds(const World& w, const AdRect& r, const AdRect& parent) {
    const auto [lo, hi] = bounds(w, parent);
    return placeIn(r, parent, lo, hi, Canvas::scaleFactor(Canvas::screenSize(w)));
}

inline Vec2 centre(const World& w, const AdRect& r) {
    const auto [lo, hi] = bounds(w, r);
    return (lo + hi) * 0.5f;
}

// Whether a screen point falls on the ad rectangle: low edges in, high edges out, as AdRect has it.
inline bool contains(std::pair<Vec2, Vec2> box, Vec2 screen) {
    const auto [lo, hi] = box;
    return screen.x >= lo.x && screen.x < hi.x && screen.y > lo.y && screen.y <= hi.y;
}
inline bool contains(const World& w, const AdRect& r, Vec2 screen) { return contains(bounds(w, r), screen); }
inline bool contains(const World& w, const AdRect& r, const AdRect& parent, Vec2 screen) {
    return contains(bounds(w, r, parent), screen);
}

}  // namespace sl::ad_screen
