#pragma once
// One font baked at one pixel height into a single-channel bitmap, with what is needed to lay
// text out: glyph boxes, advances, kerning and the line metrics. CPU only; the interface
// renderer uploads the bitmap.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace sl {

// A glyph's box on screen relative to the pen (y up, baseline at 0) and in the bitmap.
struct GlyphBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;
};

class FontAtlas {
public:
    // Null when the font data does not parse or the glyphs do not fit the largest bitmap.
    static std::unique_ptr<FontAtlas> bake(std::shared_ptr<const std::vector<unsigned char>> ttf, float pixelHeight);
    ~FontAtlas();

    float pixelHeight() const { return pixelHeight_; }
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }  // negative: below the baseline
    float lineHeight() const { return ascent_ - descent_ + lineGap_; }

    // The glyph for a code point; code points the atlas lacks get the box of '?'.
    const GlyphBox& glyph(uint32_t codePoint) const;
    float kerning(uint32_t left, uint32_t right) const;
    // Width of a run of code points on one line.
    float measure(const std::u32string& text) const;

    // The bitmap is `width` wide and only as high as its glyphs reach (never more than wide).
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<unsigned char>& bitmap() const { return bitmap_; }
    // Once the bitmap is in a texture only the layout is needed; the pixels go (empty after).
    void releaseBitmap();

    // The code points every atlas holds: printable ASCII, Latin-1 and a little punctuation.
    static const std::vector<std::pair<uint32_t, uint32_t>>& ranges();

private:
    FontAtlas() = default;
    struct Info;

    std::shared_ptr<const std::vector<unsigned char>> ttf_;
    std::unique_ptr<Info> info_;
    float pixelHeight_ = 0, ascent_ = 0, descent_ = 0, lineGap_ = 0, scale_ = 0;
    int width_ = 0, height_ = 0;
    std::vector<unsigned char> bitmap_;
    std::unordered_map<uint32_t, GlyphBox> glyphs_;
    GlyphBox missing_;
};

// UTF-8 to code points; a malformed byte reads as U+FFFD.
std::u32string decodeUtf8(const std::string& text);

}  // namespace sl
