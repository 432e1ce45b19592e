/*
 * Turns a TrueType font into one coverage bitmap at a fixed pixel height through stb_truetype, and
 * answers layout questions from the result. bake does the heavy work once, in order: parse, pack
 * into a square that doubles until the glyphs fit, trim the unused rows, then derive the boxes
 * from the trimmed size. Kerning still reads the font bytes afterwards, so the atlas keeps them.
 * decodeUtf8 yields the code points that measure takes.
 */
#include "platform/render/FontAtlas.h"

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <algorithm>

namespace sl {

struct FontAtlas::Info {
    stbtt_fontinfo font;
};

// Both ends are inclusive, so 0x20 to 0x7E is 95 code points, and bake sizes its arrays as second
// - first + 1.
const std::vector<std::pair<uint32_t, uint32_t>>& FontAtlas::ranges() {
    static const std::vector<std::pair<uint32_t, uint32_t>> r = {
        {0x20, 0x7E},      // ASCII
        {0xA0, 0xFF},      // Latin-1
        {0x2013, 0x2026},  // dashes, quotes, bullet, ellipsis
        {0x20B9, 0x20B9},  // rupee sign
        {0x2190, 0x2193},  // arrows
        {0x25B2, 0x25BC},  // triangles
        {0xFFFD, 0xFFFD},
    };
    return r;
}

FontAtlas::~FontAtlas() = default;

std::unique_ptr<FontAtlas> FontAtlas::bake(std::shared_ptr<const std::vector<unsigned char>> ttf, float pixelHeight) {
    if (!ttf || ttf->empty() || pixelHeight < 1) return nullptr;
    std::unique_ptr<FontAtlas> a(new FontAtlas);
    // stb keeps a pointer into these bytes rather than a copy, so the atlas must hold them as long
    // as info_ is used.
    a->ttf_ = std::move(ttf);
    a->info_ = std::make_unique<Info>();
    const unsigned char* data = a->ttf_->data();
    if (!stbtt_InitFont(&a->info_->font, data, stbtt_GetFontOffsetForIndex(data, 0))) return nullptr;
    a->pixelHeight_ = pixelHeight;
    a->scale_ = stbtt_ScaleForPixelHeight(&a->info_->font, pixelHeight);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&a->info_->font, &asc, &desc, &gap);
    a->ascent_ = float(asc) * a->scale_;
    a->descent_ = float(desc) * a->scale_;
    a->lineGap_ = float(gap) * a->scale_;

    const auto& rs = ranges();
    std::vector<std::vector<stbtt_packedchar>> packed(rs.size());
    std::vector<stbtt_pack_range> pr(rs.size());
    for (size_t i = 0; i < rs.size(); ++i) {
        packed[i].resize(rs[i].second - rs[i].first + 1);
        pr[i] = {};
        pr[i].font_size = pixelHeight;
        pr[i].first_unicode_codepoint_in_range = int(rs[i].first);
        pr[i].num_chars = int(packed[i].size());
        pr[i].chardata_for_range = packed[i].data();
    }
    // Start from a square about the size the glyphs need and grow until they fit. The glyphs of
    // these ranges cover some 65 square heights once packed (twice that when small sizes are
    // sampled twice across), so the first guess mostly fits.
    const int across = pixelHeight < 24 ? 2 : 1;
    // At 16 pixels this is 256 * 180 = 46080, so the side goes 64, 128, 256 and stops, 65536 being
    // enough.
    const float need = pixelHeight * pixelHeight * (across == 2 ? 180.0f : 72.0f);
    int side = 64;
    while (float(side) * float(side) < need) side *= 2;
    bool fitted = false;
    for (; side <= 4096 && !fitted; side *= 2) {
        a->width_ = a->height_ = side;
        a->bitmap_.assign(size_t(side) * size_t(side), 0);
        stbtt_pack_context pc;
        // The padding of 1 keeps a blank pixel between glyphs, so linear filtering does not pick
        // up a neighbour.
        if (!stbtt_PackBegin(&pc, a->bitmap_.data(), side, side, 0, 1, nullptr)) return nullptr;
        stbtt_PackSetOversampling(&pc, unsigned(across), 1);
        fitted = stbtt_PackFontRanges(&pc, data, 0, pr.data(), int(pr.size())) != 0;
        stbtt_PackEnd(&pc);
        if (fitted) break;
    }
    if (!fitted) return nullptr;
    // The packer fills from the top: the rows below the lowest glyph (and its padding) are
    // dropped, which at most sizes is most of the square.
    int used = 0;
    for (const auto& range : packed)
        for (const stbtt_packedchar& p : range) used = std::max(used, int(p.y1) + 1);
    a->height_ = std::clamp(used, 1, a->width_);
    // The width is unchanged, so cutting the tail drops whole rows and leaves the kept ones in
    // place.
    a->bitmap_.resize(size_t(a->width_) * size_t(a->height_));
    a->bitmap_.shrink_to_fit();

    const float iw = 1.0f / float(a->width_), ih = 1.0f / float(a->height_);
    for (size_t r = 0; r < rs.size(); ++r)
        for (size_t k = 0; k < packed[r].size(); ++k) {
            const uint32_t cp = rs[r].first + uint32_t(k);
            // A glyph the font lacks is left out so that glyph() answers with '?'; the two spaces
            // stay regardless, or a gap could show as a question mark.
            if (cp != ' ' && cp != 0xA0 && stbtt_FindGlyphIndex(&a->info_->font, int(cp)) == 0) continue;
            const stbtt_packedchar& p = packed[r][k];
            GlyphBox g;
            // stb measures y downwards from the baseline; the interface counts up.
            g.x0 = p.xoff;
            g.x1 = p.xoff2;
            g.y0 = -p.yoff2;
            g.y1 = -p.yoff;
            g.u0 = float(p.x0) * iw;
            g.u1 = float(p.x1) * iw;
            // Bitmap rows run downwards, so the bottom edge y0 takes the larger v.
            g.v0 = float(p.y1) * ih;
            g.v1 = float(p.y0) * ih;
            g.advance = p.xadvance;
            a->glyphs_.emplace(cp, g);
        }
    auto q = a->glyphs_.find('?');
    if (q != a->glyphs_.end()) a->missing_ = q->second;
    return a;
}

// clear() would keep the memory; swapping with an empty vector frees it.
void FontAtlas::releaseBitmap() { std::vector<unsigned char>().swap(bitmap_); }

const GlyphBox& FontAtlas::glyph(uint32_t codePoint) const {
    auto it = glyphs_.find(codePoint);
    return it == glyphs_.end() ? missing_ : it->second;
}

float FontAtlas::kerning(uint32_t left, uint32_t right) const {
    return float(stbtt_GetCodepointKernAdvance(&info_->font, int(left), int(right))) * scale_;
}

float FontAtlas::measure(const std::u32string& text) const {
    float w = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        w += glyph(text[i]).advance;
        // Kerning belongs to a pair, so the last code point adds its advance alone.
        if (i + 1 < text.size()) w += kerning(text[i], text[i + 1]);
    }
    return w;
}

std::u32string decodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        size_t extra = 0;
        uint32_t cp = 0;
        // The lead byte's high bits give the length and its low bits start the value: C3 A9 begins
        // with 3, then (3 << 6) | 0x29 is U+00E9.
        if ((c >> 5) == 0x6) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c >> 4) == 0xE) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c >> 3) == 0x1E) {
            extra = 3;
            cp = c & 0x07;
        }
        bool ok = extra > 0 && i + extra < s.size();
        for (size_t k = 1; ok && k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            ok = (cc >> 6) == 0x2;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only one byte is skipped, so reading resumes at the next: E2 82 41 gives U+FFFD twice,
        // then 'A'.
        if (!ok) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return out;
}

}  // namespace sl
