// The font's sizes share one texture in square blocks: blocks never overlap, a full page says
// so, and blocks given back make room for a larger one again. Each size's bitmap is no larger
// than its glyphs need.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/render/FontLibrary.h"

using sl::SquareBlocks;

namespace {

bool overlap(const SquareBlocks::Block& a, const SquareBlocks::Block& b) {
    return a.x < b.x + b.side && b.x < a.x + a.side && a.y < b.y + b.side && b.y < a.y + a.side;
}

}  // namespace

TEST(FontPage, BlocksFillThePageWithoutOverlapAndFreedQuartersJoin) {
    SquareBlocks page(2048);
    std::vector<SquareBlocks::Block> taken;
    // One 1024, then 512s: a quarter and twelve sixteenths fill the page.
    taken.push_back(page.take(1024));
    for (int i = 0; i < 12; ++i) taken.push_back(page.take(512));
    for (const auto& b : taken) ASSERT_TRUE(b.valid());
    for (size_t i = 0; i < taken.size(); ++i)
        for (size_t j = i + 1; j < taken.size(); ++j) EXPECT_FALSE(overlap(taken[i], taken[j])) << i << " " << j;
    EXPECT_FALSE(page.take(512).valid()) << "the page is full";
    EXPECT_FALSE(page.take(4096).valid()) << "larger than the page";
    EXPECT_EQ(page.take(100).side, 0);
    // The four 512s of one quarter given back make a 1024 again.
    const SquareBlocks::Block first = taken[1];
    int given = 0;
    for (size_t i = 1; i < taken.size(); ++i)
        if (taken[i].x / 1024 == first.x / 1024 && taken[i].y / 1024 == first.y / 1024) {
            page.give(taken[i]);
            ++given;
        }
    ASSERT_EQ(given, 4);
    const SquareBlocks::Block big = page.take(1000);
    EXPECT_EQ(big.side, 1024);
    EXPECT_EQ(big.x / 1024, first.x / 1024);
    EXPECT_EQ(big.y / 1024, first.y / 1024);
    // Small sizes get the smallest block.
    SquareBlocks fresh(2048);
    EXPECT_EQ(fresh.take(20).side, 64);
}

TEST(FontPage, AtlasesKeepOnlyTheRowsTheirGlyphsReach) {
    std::ifstream in(sl::FontLibrary::kDefaultFont, std::ios::binary);
    if (!in) GTEST_SKIP() << "no " << sl::FontLibrary::kDefaultFont;
    auto ttf = std::make_shared<std::vector<unsigned char>>(std::istreambuf_iterator<char>(in),
                                                            std::istreambuf_iterator<char>());
    for (float px : {8.0f, 20.0f, 32.0f, 60.0f, 96.0f, 200.0f}) {
        auto atlas = sl::FontAtlas::bake(ttf, px);
        ASSERT_TRUE(atlas) << px;
        const int w = atlas->width(), h = atlas->height();
        EXPECT_LE(h, w) << px;
        EXPECT_EQ(atlas->bitmap().size(), size_t(w) * size_t(h)) << px;
        // A square four times the glyphs' area was what sizes used to cost.
        EXPECT_LT(float(w) * float(h), 250 * px * px) << px;
        // Every glyph lies inside the bitmap, and the lowest one ends at its last rows.
        float lowest = 0;
        for (const auto& [first, last] : sl::FontAtlas::ranges())
            for (uint32_t cp = first; cp <= last; ++cp) {
                const sl::GlyphBox& g = atlas->glyph(cp);
                EXPECT_GE(std::min({g.u0, g.u1, g.v0, g.v1}), 0.0f) << px << " " << cp;
                EXPECT_LE(std::max({g.u0, g.u1, g.v0, g.v1}), 1.0f) << px << " " << cp;
                lowest = std::max({lowest, g.v0, g.v1});
            }
        EXPECT_GT(lowest * float(h), float(h) - 2.5f) << px;
        // The pixels can go once uploaded; laying text out still works without them.
        const float before = atlas->measure(U"Level 1");
        atlas->releaseBitmap();
        EXPECT_TRUE(atlas->bitmap().empty());
        EXPECT_EQ(atlas->measure(U"Level 1"), before);
        EXPECT_GT(before, 0);
    }
}
