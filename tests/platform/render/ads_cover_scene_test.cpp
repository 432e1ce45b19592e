// Where an ad will cover the view opaquely, the 3D scene is not shaded; a see-through banner
// leaves the street behind it drawn.

#include "RenderFixture.h"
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

}  // namespace
}  // namespace sl
