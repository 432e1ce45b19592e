// Lines, wrapping and alignment of labels, with the game's font.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/render/FontLibrary.h"
#include "platform/render/TextLayout.h"

namespace sl {
namespace {

class TextLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Binary mode hands the font's bytes to the baker unchanged; where the font cannot be
        // opened the tests skip rather than fail.
        std::ifstream in(FontLibrary::kDefaultFont, std::ios::binary);
        if (!in) GTEST_SKIP() << "no " << FontLibrary::kDefaultFont;
        auto data = std::make_shared<std::vector<unsigned char>>(std::istreambuf_iterator<char>(in),
                                                                 std::istreambuf_iterator<char>());
        font = FontAtlas::bake(data, 32);
        ASSERT_TRUE(font);
    }
    std::vector<std::string> lines(const std::string& text, float width) {
        std::vector<std::string> out;
        // Each character of a laid-out line goes into one char, which keeps the text intact only
        // for ASCII, as in the cases below.
        for (const auto& l : TextLayout::layout(*font, text, width, 500, TextAlignment::UpperLeft).lines)
            out.emplace_back(l.begin(), l.end());
        return out;
    }
    std::unique_ptr<FontAtlas> font;
};

TEST_F(TextLayoutTest, LinesBreakAtNewlinesAndBetweenWordsButNeverInsideOne) {
    const float word = font->measure(U"Level");
    struct Case {
        std::string text;
        float width;
        std::vector<std::string> lines;
    };
    // Widths are multiples of the measured word, so the cases do not hang on the font's exact
    // metrics. At 2.2 words "Level  one" fits with both its spaces, while "two" moves down and the
    // spaces at the break belong to neither line.
    const Case cases[] = {
        {"Level one", 1000, {"Level one"}},
        {"Level one", word * 1.5f, {"Level", "one"}},
        {"Level\none", 1000, {"Level", "one"}},
        {"Level  one  two", word * 2.2f, {"Level  one", "two"}},
        {"Level\n\nend", 1000, {"Level", "", "end"}},
        // A word wider than the box is never split; it gets a line of its own.
        {"Levellevel", word * 1.2f, {"Levellevel"}},
        {"Go Levellevel go", word * 1.2f, {"Go", "Levellevel", "go"}},
    };
    for (const Case& c : cases) EXPECT_EQ(lines(c.text, c.width), c.lines) << c.text;
}

TEST_F(TextLayoutTest, AlignmentPlacesTheBlockInItsBox) {
    const float w = 400, h = 200;
    struct Case {
        TextAlignment a;
        float x;  // pen start of the line
        float baseline;
    };
    const float lineW = font->measure(U"Go");
    const float block = font->ascent() - font->descent();
    // y grows upwards from the bottom of the box and the descent is negative. With an ascent of 24
    // and a descent of -8 the block is 32 high, so the three baselines in this box would be 176,
    // (200 + 32) / 2 - 24 = 92, and 8.
    const Case cases[] = {
        {TextAlignment::UpperLeft, 0, h - font->ascent()},
        {TextAlignment::MiddleCenter, (w - lineW) / 2, (h + block) / 2 - font->ascent()},
        {TextAlignment::LowerRight, w - lineW, -font->descent()},
    };
    for (const Case& c : cases) {
        const TextBlock b = TextLayout::layout(*font, "Go", w, h, c.a);
        ASSERT_EQ(b.glyphs.size(), 2u);
        EXPECT_NEAR(b.glyphs[0].x, c.x, 1e-3f) << int(c.a);
        EXPECT_NEAR(b.glyphs[0].y, c.baseline, 1e-3f) << int(c.a);
    }
}

TEST_F(TextLayoutTest, Utf8DecodesAndBadBytesShowAsReplacement) {
    // The three bytes E2 82 B9 carry the bits 2, 2 and 39 hex, which join as 0x2000 + 0x80 + 0x39
    // = 0x20B9.
    EXPECT_EQ(decodeUtf8("a\xC3\xA9\xE2\x82\xB9"), (std::u32string{U'a', 0xE9, 0x20B9}));
    EXPECT_EQ(decodeUtf8("a\xC3"), (std::u32string{U'a', 0xFFFD}));
    // A byte that cannot begin a character costs one replacement, and the z after it survives.
    EXPECT_EQ(decodeUtf8("\xFFz"), (std::u32string{0xFFFD, U'z'}));
    EXPECT_GT(font->glyph(0x20B9).advance, 0) << "the rupee sign is in the atlas";
}

}  // namespace
}  // namespace sl
