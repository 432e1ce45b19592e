#pragma once
// Places the glyphs of a label in its box: lines broken at '\n' and, where a line is wider than
// the box, between words; lines aligned as the label asks. Box coordinates have the origin at the
// bottom-left, y up, in pixels of the atlas. Text that does not fit the box (a word wider than
// it, more lines than its height holds) runs over its edges; it is never cut or split.

#include <string>
#include <vector>

#include "platform/render/FontAtlas.h"
#include "platform/ui/Text.h"

namespace sl {

struct PlacedGlyph {
    const GlyphBox* box = nullptr;
    float x = 0;  // pen position
    float y = 0;  // baseline
};

struct TextBlock {
    std::vector<PlacedGlyph> glyphs;
    std::vector<std::u32string> lines;
    float width = 0;   // of the widest line
    float height = 0;  // of all lines
};

class TextLayout {
public:
    static TextBlock layout(const FontAtlas& font, const std::string& text, float boxWidth, float boxHeight,
                            TextAlignment alignment);
    static std::vector<std::u32string> breakLines(const FontAtlas& font, const std::u32string& text, float maxWidth);
};

}  // namespace sl
