// Where an ad will cover the view opaquely, the 3D scene is not shaded; a see-through banner
// leaves the street behind it drawn.

#include <algorithm>

#include "RenderFixture.h"
#include "platform/render/EdgeSmoothing.h"
#include "platform/ui/UiSystem.h"

namespace sl {
namespace {

class AdsCoverSceneTest : public RenderFixture {
protected:
    AdsCoverSceneTest() { ui->setScreenSize({1280, 720}); }
    static AdViewOverlay view(AdRect r, AdColor bg) {
        AdViewOverlay v;
        v.rect = r;
        v.background = bg;
        v.hasAd = true;
        return v;
    }
};

TEST_F(AdsCoverSceneTest, OpaqueViewsAndFullScreenAdsCoverTheirInsideOnly) {
    struct Case {
        const char* name;
        AdOverlays ads;
        std::vector<std::array<int, 4>> covered;
    };
    AdOverlays none;
    AdOverlays banner;
    // 1280 x 90 at the bottom of the reference screen; y runs down there and up on screen.
    banner.views.push_back(view({0, 630, 1280, 90}, {}));
    AdOverlays seeThrough;
    seeThrough.views.push_back(view({0, 630, 1280, 90}, {0, 0, 0, 0.5f}));
    AdOverlays painted = seeThrough;
    painted.views[0].background.a = 1;
    AdOverlays full;
    full.fullScreen = FullScreenAdOverlay{};
    const Case cases[] = {
        {"no ads", none, {}},
        {"a banner in the default colour", banner, {{1, 1, 1278, 88}}},
        {"a see-through banner", seeThrough, {}},
        {"an opaque colour", painted, {{1, 1, 1278, 88}}},
        {"a full-screen ad", full, {{-1, -1, 1282, 722}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Renderer::coveredByAds(world, c.ads), c.covered) << c.name;
}

// Scaling the view up into the window skips what the ads cover: the pieces left cover every
// other pixel exactly once.
TEST(AdsCoverScaledScene, UncoveredPiecesTileTheRestOfTheFrame) {
    using Rects = std::vector<std::array<int, 4>>;
    struct Case {
        const char* name;
        Rects covered;
        size_t mostPieces;
    };
    const int w = 64, h = 40;
    const Case cases[] = {
        {"nothing covered", {}, 1},
        {"an MREC at the left", {{1, 5, 20, 20}}, 4},
        {"a banner along the bottom and an MREC", {{1, 1, 62, 6}, {1, 10, 20, 20}}, 7},
        {"overlapping views", {{10, 10, 20, 10}, {20, 15, 20, 10}}, 9},
        {"a full-screen ad", {{-1, -1, 66, 42}}, 0},
        {"partly off the frame", {{50, 30, 30, 30}}, 3},
    };
    for (const Case& c : cases) {
        const Rects pieces = Renderer::uncovered(w, h, c.covered);
        EXPECT_LE(pieces.size(), c.mostPieces) << c.name;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                auto in = [&](const std::array<int, 4>& r) {
                    return x >= r[0] && x < r[0] + r[2] && y >= r[1] && y < r[1] + r[3];
                };
                const bool hidden = std::any_of(c.covered.begin(), c.covered.end(), in);
                const auto n = std::count_if(pieces.begin(), pieces.end(), in);
                ASSERT_EQ(n, hidden ? 0 : 1) << c.name << " at " << x << "," << y;
            }
    }
}

// The view drawn at a share of the window's size skips only what stays under the ad once it is
// scaled up: a texel in from each scaled edge.
TEST(AdsCoverScaledScene, RectanglesShrinkIntoTheScaledView) {
    const std::vector<std::array<int, 4>> rects = {{1, 1, 1278, 88}, {100, 200, 4, 4}};
    EXPECT_EQ(Renderer::scaledCover(rects, 1, 1), rects);
    const std::vector<std::array<int, 4>> half = {{2, 2, 636, 41}};
    EXPECT_EQ(Renderer::scaledCover(rects, 0.5f, 0.5f), half) << "and the small one is gone";
    const std::vector<std::array<int, 4>> threeQuarters = {{2, 2, 956, 63}, {76, 151, 1, 1}};
    EXPECT_EQ(Renderer::scaledCover(rects, 0.75f, 0.75f), threeQuarters);
}

// Under a full-screen ad no piece of the scaled view is stretched into the window; the interface
// and the ad drawn next must still land in the window, not in the offscreen view.
TEST(AdsCoverScaledScene, AWhollyCoveredUpscaleLeavesTheWindowBound) {
    OffscreenFrame frame;
    SL_NEED_GL(frame, 64, 40);
    EdgeSmoothing edges;
    std::string error;
    ASSERT_TRUE(edges.init(error)) << error;
    ASSERT_TRUE(edges.begin(48, 30));
    edges.upscale(0, 64, 40, {});
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 64);
    EXPECT_EQ(viewport[3], 40);
}

// A view drawn smaller than its buffer (the adaptive scale below the preset's) fills the whole
// window when stretched, and the buffer's unused part never bleeds in at the picture's edges.
TEST(AdsCoverScaledScene, APictureSmallerThanItsBufferStretchesOverTheWholeWindow) {
    OffscreenFrame frame;
    SL_NEED_GL(frame, 64, 40);
    EdgeSmoothing edges;
    std::string error;
    ASSERT_TRUE(edges.init(error)) << error;
    ASSERT_TRUE(edges.begin(32, 20, 48, 30));
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, 48, 30);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 32, 20);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    edges.upscale(0, 64, 40);
    const std::vector<unsigned char> px = Renderer::readPixels(64, 40);
    int red = 0, green = 0;
    for (size_t i = 0; i < px.size(); i += 4) {
        red += px[i] > 8;
        green += px[i + 1] > 240;
    }
    EXPECT_EQ(red, 0);
    EXPECT_EQ(green, 64 * 40);
}

// The top preset's edge smoothing: a hard diagonal edge gets pixels between its two colours,
// while flat areas away from it keep theirs exactly.
TEST(EdgeSmoothingPass, BlendsAHardEdgeAndLeavesFlatAreasAlone) {
    OffscreenFrame frame;
    SL_NEED_GL(frame, 64, 64);
    EdgeSmoothing edges;
    std::string error;
    ASSERT_TRUE(edges.init(error)) << error;
    ASSERT_TRUE(edges.begin(64, 64));
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, 64, 64);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // White above the diagonal, drawn as scissored steps a pixel high: a stair-stepped edge.
    glEnable(GL_SCISSOR_TEST);
    glClearColor(1, 1, 1, 1);
    for (int y = 0; y < 64; ++y) {
        glScissor(0, y, std::max(0, y - 4) / 3 * 3, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
    edges.resolve(0);
    const std::vector<unsigned char> px = Renderer::readPixels(64, 64);
    auto at = [&](int x, int y) { return px[(size_t(63 - y) * 64 + size_t(x)) * 4]; };
    int between = 0;
    for (int y = 8; y < 56; ++y)
        for (int x = 0; x < 64; ++x) between += at(x, y) > 20 && at(x, y) < 235;
    EXPECT_GT(between, 24) << "the steps are blended";
    EXPECT_EQ(at(2, 60), 255) << "well inside the white";
    EXPECT_EQ(at(60, 2), 0) << "well inside the black";
}

}  // namespace
}  // namespace sl
