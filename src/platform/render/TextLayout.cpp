/*
 * Turns a UTF-8 string into lines, and the lines into pen positions for their glyphs. layout()
 * decodes the text and passes it to breakLines(), which cuts it at '\n' and has breakParagraph()
 * fill lines word by word; layout() then measures each line and steps a pen along it. The placed
 * glyphs point at the font's own boxes, so a block is usable only as long as those stay where they
 * are.
 */
#include "platform/render/TextLayout.h"

#include <algorithm>

namespace sl {

namespace {

enum class HAlign { Left, Centre, Right };
enum class VAlign { Upper, Middle, Lower };

HAlign horizontal(TextAlignment a) {
    switch (a) {
        case TextAlignment::UpperLeft:
        case TextAlignment::MiddleLeft:
        case TextAlignment::LowerLeft: return HAlign::Left;
        case TextAlignment::UpperRight:
        case TextAlignment::MiddleRight:
        case TextAlignment::LowerRight: return HAlign::Right;
        default: return HAlign::Centre;
    }
}

VAlign vertical(TextAlignment a) {
    switch (a) {
        case TextAlignment::UpperLeft:
        case TextAlignment::UpperCenter:
        case TextAlignment::UpperRight: return VAlign::Upper;
        case TextAlignment::LowerLeft:
        case TextAlignment::LowerCenter:
        case TextAlignment::LowerRight: return VAlign::Lower;
        default: return VAlign::Middle;
    }
}

// Splits one paragraph (no '\n') into lines no wider than maxWidth where the words allow.
void breakParagraph(const FontAtlas& font, const std::u32string& p, float maxWidth, std::vector<std::u32string>& out) {
    std::u32string line;
    size_t i = 0;
    auto flush = [&] {
        while (!line.empty() && line.back() == U' ') line.pop_back();
        out.push_back(line);
        line.clear();
    };
    while (i < p.size()) {
        // The next word with the spaces in front of it.
        size_t j = i;
        while (j < p.size() && p[j] == U' ') ++j;
        size_t k = j;
        while (k < p.size() && p[k] != U' ') ++k;
        const std::u32string spaces = p.substr(i, j - i);
        const std::u32string word = p.substr(j, k - j);
        i = k;
        // Spaces in front of a line's first word are dropped. With 20-pixel characters and a limit
        // of 120, "go now" just fits at 120; adding " on" makes 180, so "on" starts the next line.
        const std::u32string candidate = line.empty() ? word : line + spaces + word;
        if (font.measure(candidate) <= maxWidth) {
            line = candidate;
            continue;
        }
        // A word too long for any line keeps a line of its own and runs over the edges: "BRAK"
        // over "E" on a narrow button reads worse than a word a little wider than its box.
        if (!line.empty()) flush();
        line = word;
    }
    // Runs for an empty paragraph too, so "a\n\nb" gives three lines with a blank one between.
    flush();
}

}  // namespace

std::vector<std::u32string> TextLayout::breakLines(const FontAtlas& font, const std::u32string& text, float maxWidth) {
    std::vector<std::u32string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find(U'\n', start);
        std::u32string para = text.substr(start, nl == std::u32string::npos ? std::u32string::npos : nl - start);
        // Makes "\r\n" break like a plain '\n', with no stray glyph at the end of the line.
        if (!para.empty() && para.back() == U'\r') para.pop_back();
        breakParagraph(font, para, maxWidth, lines);
        if (nl == std::u32string::npos) break;
        start = nl + 1;
    }
    return lines;
}

TextBlock TextLayout::layout(const FontAtlas& font, const std::string& text, float boxWidth, float boxHeight,
                             TextAlignment alignment) {
    TextBlock b;
    // Past this point there is at least one line, so lines.size() - 1 below cannot wrap round.
    if (text.empty()) return b;
    b.lines = breakLines(font, decodeUtf8(text), std::max(boxWidth, 1.0f));
    const float lh = font.lineHeight();
    const float glyphHeight = font.ascent() - font.descent();
    // With line height 24, ascent 16 and descent -4, two lines are 24 + 20 = 44 high. In the
    // middle of a box of 100 the top is (100 + 44) / 2 = 72 and the baselines are 56 and 32, which
    // leaves 28 above and below.
    b.height = lh * float(b.lines.size() - 1) + glyphHeight;
    float top = boxHeight;
    switch (vertical(alignment)) {
        case VAlign::Upper: top = boxHeight; break;
        case VAlign::Middle: top = (boxHeight + b.height) * 0.5f; break;
        case VAlign::Lower: top = b.height; break;
    }
    for (size_t li = 0; li < b.lines.size(); ++li) {
        const std::u32string& line = b.lines[li];
        const float w = font.measure(line);
        b.width = std::max(b.width, w);
        float x = 0;
        // A line wider than its box gets a negative x unless it is left-aligned: 60 in a box of 50
        // starts at -5 when centred, at -10 when right-aligned.
        switch (horizontal(alignment)) {
            case HAlign::Left: x = 0; break;
            case HAlign::Centre: x = (boxWidth - w) * 0.5f; break;
            case HAlign::Right: x = boxWidth - w; break;
        }
        const float baseline = top - font.ascent() - lh * float(li);
        for (size_t i = 0; i < line.size(); ++i) {
            const GlyphBox& g = font.glyph(line[i]);
            // A space moves the pen but places no glyph, so glyphs can be shorter than the text.
            if (line[i] != U' ') b.glyphs.push_back({&g, x, baseline});
            x += g.advance;
            if (i + 1 < line.size()) x += font.kerning(line[i], line[i + 1]);
        }
    }
    return b;
}

}  // namespace sl
