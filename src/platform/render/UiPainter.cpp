#include "platform/render/UiPainter.h"

#include "platform/render/TextLayout.h"

#include <algorithm>

namespace sl {

namespace {
// Below this a label is no longer read; it stays at this size even if it overflows.
constexpr float kSmallestText = 7;
}  // namespace

void UiPainter::triangle(Vec2 a, Vec2 b, Vec2 c, Color color) {
    const Vec2 corners[3] = {a, b, c};
    batch_.polygon(corners, 3, color);
}

void UiPainter::convex(const std::array<Vec2, 4>& corners, Color color) { batch_.polygon(corners.data(), 4, color); }

void UiPainter::line(Vec2 a, Vec2 b, float width, Color color) {
    const Vec2 d = b - a;
    const float len = d.length();
    if (len < 1e-4f) return;
    const Vec2 n{-d.y / len * width * 0.5f, d.x / len * width * 0.5f};
    convex({a - n, a + n, b + n, b - n}, color);
}

void UiPainter::outline(Vec2 min, Vec2 max, float t, Color color) {
    batch_.rect(min, {max.x, min.y + t}, color);
    batch_.rect({min.x, max.y - t}, max, color);
    batch_.rect({min.x, min.y + t}, {min.x + t, max.y - t}, color);
    batch_.rect({max.x - t, min.y + t}, {max.x, max.y - t}, color);
}

void UiPainter::disc(Vec2 c, float r, Color color) {
    batch_.quad({Vec2{c.x - r, c.y - r}, Vec2{c.x - r, c.y + r}, Vec2{c.x + r, c.y + r}, Vec2{c.x + r, c.y - r}},
                {Vec2{0, 0}, Vec2{0, 1}, Vec2{1, 1}, Vec2{1, 0}}, color, UiShade::Disc);
}

void UiPainter::text(const std::string& s, const ScreenBox& box, float pixelHeight, TextAlignment alignment,
                     Color color) {
    if (s.empty() || color.a <= 0 || pixelHeight < 1) return;
    FontLibrary::Face face = fonts_.face(pixelHeight);
    if (!face.atlas) return;
    // The atlas is baked in whole pixels; lay out in its units and scale to the exact size.
    float k = pixelHeight / face.atlas->pixelHeight();
    TextBlock block = TextLayout::layout(*face.atlas, s, box.width / k, box.height / k, alignment);
    // A label too big for its box shrinks until it fits, so it never runs into its neighbours.
    for (int tries = 0; tries < 4 && pixelHeight > kSmallestText; ++tries) {
        const float over =
            std::max(block.width * k / std::max(box.width, 1.0f), block.height * k / std::max(box.height, 1.0f));
        if (over <= 1.01f) break;
        pixelHeight = std::max(kSmallestText, pixelHeight / over * 0.97f);
        face = fonts_.face(pixelHeight);
        if (!face.atlas) return;
        k = pixelHeight / face.atlas->pixelHeight();
        block = TextLayout::layout(*face.atlas, s, box.width / k, box.height / k, alignment);
    }
    batch_.setTexture(face.texture);
    // The atlas's coordinates into the texture it shares with the other sizes.
    const float us = face.uScale, vs = face.vScale, u0 = face.u0, v0 = face.v0;
    for (const PlacedGlyph& g : block.glyphs) {
        const GlyphBox& b = *g.box;
        const float x0 = (g.x + b.x0) * k, x1 = (g.x + b.x1) * k;
        const float y0 = (g.y + b.y0) * k, y1 = (g.y + b.y1) * k;
        const float gu0 = u0 + b.u0 * us, gu1 = u0 + b.u1 * us, gv0 = v0 + b.v0 * vs, gv1 = v0 + b.v1 * vs;
        batch_.quad({box.at(x0, y0), box.at(x0, y1), box.at(x1, y1), box.at(x1, y0)},
                    {Vec2{gu0, gv0}, Vec2{gu0, gv1}, Vec2{gu1, gv1}, Vec2{gu1, gv0}}, color, UiShade::Glyph);
    }
}

float UiPainter::measure(const std::string& s, float pixelHeight) {
    FontLibrary::Face face = fonts_.face(pixelHeight);
    if (!face.atlas) return 0;
    return face.atlas->measure(decodeUtf8(s)) * pixelHeight / face.atlas->pixelHeight();
}

}  // namespace sl
