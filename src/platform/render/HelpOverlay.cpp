/*
 * Lays out a centred panel of key and description pairs over the dimmed game and paints it in one
 * call. Every measure is multiplied by the canvas scale factor, so the panel keeps its proportions
 * as the screen changes. Sizes are worked out first from the number of lines; then come the
 * dimming, the panel, its outline, the header and the rows, later calls painting over earlier
 * ones.
 */
#include "platform/render/HelpOverlay.h"

#include <algorithm>

#include "platform/ui/Canvas.h"

namespace sl {

void HelpOverlay::draw(const World& world, const std::vector<std::pair<std::string, std::string>>& lines,
                       UiPainter& p) {
    const Vec2 screen = Canvas::screenSize(world);
    const float s = Canvas::scaleFactor(screen);
    const float row = 30 * s, text = 21 * s, pad = 24 * s;
    // Two columns when one would not fit the reference height.
    const size_t perColumn = std::max<size_t>(1, size_t((620 * s - 80 * s) / row));
    // Rounds up, so a part-filled column counts: with 18 rows to a column, 19 lines give (19 + 17)
    // / 18 = 2. No lines give 0, which the width below raises to one column.
    const size_t columns = (lines.size() + perColumn - 1) / perColumn;
    const float columnWidth = 600 * s, keyWidth = 230 * s;
    const float width = std::max(1.0f, float(columns)) * columnWidth + pad * 2;
    const float height = float(std::min(lines.size(), perColumn)) * row + 80 * s + pad;
    const Vec2 lo{(screen.x - width) * 0.5f, (screen.y - height) * 0.5f};
    const Vec2 hi{lo.x + width, lo.y + height};
    p.rect({0, 0}, screen, {0, 0, 0, 0.45f});
    p.rect(lo, hi, {0.08f, 0.09f, 0.12f, 0.94f});
    p.outline(lo, hi, std::max(1.0f, 2 * s), {0.96f, 0.72f, 0.1f, 1});
    p.text("Keyboard and mouse", {lo.x + pad, hi.y - 64 * s}, {hi.x - pad, hi.y - 12 * s}, 32 * s,
           TextAlignment::MiddleLeft, {1, 1, 1, 1});
    p.text("F1 to close", {lo.x + pad, hi.y - 64 * s}, {hi.x - pad, hi.y - 12 * s}, 18 * s, TextAlignment::MiddleRight,
           {0.7f, 0.72f, 0.76f, 1});
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t col = i / perColumn, r = i % perColumn;
        const float x = lo.x + pad + float(col) * columnWidth;
        // Y grows upwards, so rows step down from the header's 80 units, the same 80 that the
        // height includes.
        const float top = hi.y - 80 * s - float(r) * row;
        p.text(lines[i].first, {x, top - row}, {x + keyWidth, top}, text, TextAlignment::MiddleLeft,
               {0.96f, 0.72f, 0.1f, 1});
        p.text(lines[i].second, {x + keyWidth + 10 * s, top - row}, {x + columnWidth - 10 * s, top}, text,
               TextAlignment::MiddleLeft, {0.92f, 0.93f, 0.95f, 1});
    }
}

}  // namespace sl
