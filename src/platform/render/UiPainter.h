#pragma once
// Drawing helpers over a UiBatch and the font library, shared by the interface, the ad overlays
// and the help overlay: rectangles, outlines, discs, and text in a box that may be turned.

#include <array>
#include <string>

#include "platform/render/FontLibrary.h"
#include "platform/render/UiBatch.h"
#include "platform/ui/Text.h"

namespace sl {

// A box on screen: its bottom-left corner and the directions and lengths of its two edges.
struct ScreenBox {
    Vec2 origin;
    Vec2 xAxis{1, 0};  // unit
    Vec2 yAxis{0, 1};  // unit
    float width = 0;
    float height = 0;

    static ScreenBox axisAligned(Vec2 min, Vec2 max) { return {min, {1, 0}, {0, 1}, max.x - min.x, max.y - min.y}; }
    Vec2 at(float x, float y) const { return origin + xAxis * x + yAxis * y; }
};

class UiPainter {
public:
    UiPainter(UiBatch& batch, FontLibrary& fonts) : batch_(batch), fonts_(fonts) {}

    UiBatch& batch() { return batch_; }
    void rect(Vec2 min, Vec2 max, Color color) { batch_.rect(min, max, color); }
    void outline(Vec2 min, Vec2 max, float thickness, Color color);
    void disc(Vec2 centre, float radius, Color color);
    void triangle(Vec2 a, Vec2 b, Vec2 c, Color color);
    // A convex quadrilateral, corners in order round it.
    void convex(const std::array<Vec2, 4>& corners, Color color);
    void line(Vec2 a, Vec2 b, float width, Color color);
    void text(const std::string& text, const ScreenBox& box, float pixelHeight, TextAlignment alignment, Color color);
    void text(const std::string& s, Vec2 min, Vec2 max, float pixelHeight, TextAlignment alignment, Color color) {
        text(s, ScreenBox::axisAligned(min, max), pixelHeight, alignment, color);
    }
    // Width in pixels of one line of text.
    float measure(const std::string& text, float pixelHeight);

private:
    UiBatch& batch_;
    FontLibrary& fonts_;
};

}  // namespace sl
