// The overdraw probe: its figures from a count image and per-draw counts, and what it measures of
// a real view, where a panel laid in front of a wall must leave the wall's hidden part unshaded.

#include <cstdlib>
#include <sstream>

#include "RenderFixture.h"
#include "platform/render/OverdrawReport.h"
#include "platform/ui/Camera.h"
#include "platform/visual/SceneLighting.h"

namespace sl {
namespace {

TEST(OverdrawReport, CountsFragmentsPerPixelAndRanksTheirSources) {
    // Four pixels shaded 0, 1, 3 and 9 times (the last lands in the top bin).
    const std::vector<unsigned char> image = {0, 0, 0, 0, 1, 1, 1, 1, 3, 3, 3, 3, 9, 9, 9, 9};
    OverdrawReport r;
    r.addImage(2, 2, image);
    EXPECT_EQ(r.fragments, 13u);
    EXPECT_DOUBLE_EQ(r.mean(), 13.0 / 4);
    EXPECT_EQ(r.pixels[0], 1u);
    EXPECT_EQ(r.pixels[1], 1u);
    EXPECT_EQ(r.pixels[3], 1u);
    EXPECT_EQ(r.pixels[OverdrawReport::kBins - 1], 1u);
    r.addDraw("Wall [box]", 2, 4);
    r.addDraw("Sign [mesh]", 8, 8);
    r.addDraw("Wall [box]", 3, 6);
    ASSERT_EQ(r.sources.size(), 2u);
    EXPECT_EQ(r.sources[0].fragments, 5u);
    EXPECT_EQ(r.sources[0].rasterised, 10u);
    EXPECT_EQ(r.sources[0].draws, 2u);
    const std::string text = r.format();
    EXPECT_NE(text.find("3.25 fragments per pixel"), std::string::npos) << text;
    EXPECT_NE(text.find("rasterised 4.50 per pixel"), std::string::npos) << text;
    EXPECT_LT(text.find("Sign [mesh]"), text.find("Wall [box]")) << "the largest source first:\n" << text;
}

TEST(OverdrawReport, LabelsCopiesOfOneKindAlike) {
    struct Case {
        const char* name;
        const char* kind;
        const char* label;
    };
    for (const Case c : {Case{"Block 3,-2", "mesh", "Block [mesh]"}, Case{"Building 12", "box", "Building [box]"},
                         Case{"Kerb left", "box", "Kerb left [box]"}, Case{"7", "box", "7 [box]"}})
        EXPECT_EQ(OverdrawReport::label(c.name, c.kind), c.label);
}

// A panel half a metre in front of a wall, the ground under both, a post nearer still and the sky
// behind: every pixel of the view is shaded once, the wall only where the panel leaves it showing.
TEST(OverdrawProbe, ShadesTheWallOnlyWhereThePanelLeavesItShowing) {
    World world;
    GameObject* cam = world.createObject("Camera");
    cam->setPosition({0, 3, -14});
    cam->lookAt({0, 2.5f, 0});
    cam->addComponent<Camera>();
    world.createObject("Light")->addComponent<SceneLighting>();
    auto shape = [&](const std::string& name, Vec3 at, Vec3 size) {
        GameObject* o = world.createObject(name);
        o->setPosition(at);
        auto* m = o->addComponent<MeshRenderer>();
        m->size = size;
        return m;
    };
    shape("Ground", {0, -0.5f, 0}, {400, 1, 400});
    shape("Wall", {0, 3, 1}, {12, 6, 1});
    // Nearer than the panel: boxes are then met first, and must still not go in before it.
    shape("Post", {-4, 0.5f, -8}, {0.4f, 1, 0.4f});
    GameObject* panel = world.createObject("Panel");
    panel->setPosition({0, 2.5f, 0});
    auto* m = panel->addComponent<MeshRenderer>();
    m->shape = MeshShape::Custom;
    m->vertices = {{-3, -2, 0}, {-3, 2, 0}, {3, 2, 0}, {-3, -2, 0}, {3, 2, 0}, {3, -2, 0}};

    setenv("STOPLINE_OVERDRAW", "1", 1);
    OffscreenFrame f;
    const bool open = f.open(320, 180);
    unsetenv("STOPLINE_OVERDRAW");
    SL_NEED_GL_OPENED(open, f.error);
    testing::internal::CaptureStderr();
    f.render(world);
    const std::string out = testing::internal::GetCapturedStderr();
    if (out.find("fragments per pixel") == std::string::npos) GTEST_SKIP() << "no occlusion counts here: " << out;

    // "overdraw 320x180: 1.00 fragments per pixel; pixels shaded 0x 0.0% 1x 100.0% 2x 0.0% ..."
    auto after = [&](const std::string& key) {
        const size_t at = out.find(key);
        return at == std::string::npos ? -1.0 : std::atof(out.c_str() + at + key.size());
    };
    EXPECT_NEAR(after(": "), 1.0, 0.01) << out;
    EXPECT_GT(after(" 1x "), 99.0) << out;
    EXPECT_LT(after(" 2x "), 1.0) << "the wall is not shaded under the panel:\n" << out;
    EXPECT_NE(out.find("Panel [mesh]"), std::string::npos) << out;
    EXPECT_NE(out.find("Wall [box]"), std::string::npos) << out;
    EXPECT_NE(out.find("sky"), std::string::npos) << out;
    // The sky's one triangle covers the whole view, though it is shaded only above the wall.
    EXPECT_GT(after("rasterised "), 1.5) << out;
}

}  // namespace
}  // namespace sl
