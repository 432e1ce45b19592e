// The interface of every screen against the ads it shares the screen with: the shipped scenes are
// clear of them, and a control slid under the banner or a dialog slid under the medium rectangle,
// or a control closer than 16 px to an ad, is reported on its own object.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "LevelSceneFixture.h"
#include "content/AdSafeLayout.h"
#include "platform/ui/UiRect.h"
#include "platform/validate/SceneValidator.h"

namespace sl::test {
namespace {

TEST(AdSafeLayout, AdsStandWhereTheOverlaysDrawThem) {
    const AdPlacement& ads = shippedAdPlacement();
    // The adaptive banner spans the bottom edge; the medium rectangle is anchored left of centre.
    EXPECT_EQ(ads.banner, (AdRect{0, 620, 1280, 100}));
    EXPECT_EQ(ads.mrec, (AdRect{0, 110, 600, 500}));
}

TEST(AdSafeLayout, PlanFollowsTheScenes) {
    EXPECT_FALSE(adPlanForScene(0).banner);
    for (int scene = 1; scene <= kNightLevelScene; ++scene) {
        EXPECT_TRUE(adPlanForScene(scene).banner) << scene;
        EXPECT_EQ(adPlanForScene(scene).mrecWithDialogs, scene >= kDayLevelScene) << scene;
    }
}

class AdSafeLevel : public LevelSceneFixture {
public:
    void SetUp() override { load(kDayLevelScene, 1); }
};

struct Slide {
    const char* what;
    const char* path;
    Vec3 to;              // new local position
    const char* message;  // part of the breach, or "" when the new place is clear
};

void PrintTo(const Slide& s, std::ostream* os) { *os << s.what; }

class AdSafeLevelCases : public AdSafeLevel, public ::testing::WithParamInterface<Slide> {};

TEST_P(AdSafeLevelCases, BreachIsReportedOnTheControl) {
    const Slide& s = GetParam();
    GameObject* o = world.findPath(s.path);
    ASSERT_NE(o, nullptr) << s.path;
    o->setLocalPosition(s.to);
    std::vector<Breach> out;
    checkAdSafeLayout(world, adPlanForScene(kDayLevelScene), shippedAdPlacement(), out);
    if (!*s.message) {
        EXPECT_TRUE(out.empty()) << s.what << ": " << (out.empty() ? "" : out[0].path + " " + out[0].message);
        return;
    }
    bool found = false;
    for (const Breach& b : out)
        found = found || (b.path == std::string("/") + s.path && b.message.find(s.message) != std::string::npos);
    EXPECT_TRUE(found) << s.what << ": got " << out.size() << " breaches"
                       << (out.empty() ? "" : ", first: " + out[0].path + " " + out[0].message);
}

const Slide kSlides[] = {
    {"the accelerator down at the bottom edge",
     "LevelCanvas/Controls/Accelerator",
     {575, -300, 0},
     "button lies under the banner at 16:9, 19.5:9, 21:9, 4:3"},
    {"the speedometer down at the bottom edge",
     "LevelCanvas/Controls/Speedometer",
     {-200, -290, 0},
     "speedometer lies under the banner"},
    {"the pause dialog's resume button moved left",
     "LevelCanvas/PauseDialog/Panel/ResumeButton",
     {-300, 60, 0},
     "button lies under the medium rectangle ad"},
    {"the objective dialog's box centred",
     "LevelCanvas/ObjectiveDialog/Panel",
     {0, 0, 0},
     "touch area lies under the medium rectangle ad"},
    // Driving controls may sit where the medium rectangle would be: it only comes with a dialog.
    {"a steering button left of centre", "LevelCanvas/Controls/SteerButtons", {-490, 0, 0}, ""},
    // A thumb on a control's lower edge must not reach the banner: 16 px clear on every shape.
    {"the accelerator touching the banner's top edge",
     "LevelCanvas/Controls/Accelerator",
     {574, -160, 0},
     "button lies within 16 px of the banner at 16:9, 19.5:9, 21:9, 4:3"},
    {"the accelerator 8 px from the banner on the smallest phone",
     "LevelCanvas/Controls/Accelerator",
     {574, -144, 0},
     "button lies within 16 px of the banner at 16:9"},
    {"the accelerator where it ships", "LevelCanvas/Controls/Accelerator", {574, -128, 0}, ""},
};

INSTANTIATE_TEST_SUITE_P(Content, AdSafeLevelCases, ::testing::ValuesIn(kSlides),
                         [](const ::testing::TestParamInfo<Slide>& info) {
                             return "Case" + std::to_string(info.index);
                         });

// A level is played with the thumbs: a control under 44 CSS px across is reported on the shapes
// where it is, with its size there; the shipped controls are all large enough.
TEST_F(AdSafeLevel, ControlsSmallerThanAThumbAreReported) {
    struct Shrink {
        const char* path;
        Vec2 size;
        const char* message;  // "" when the size is enough
    };
    const Shrink shrinks[] = {
        {"LevelCanvas/Controls/Horn", {96, 80}, "button is less than 44 CSS px in its smaller side at 16:9 (40.0 px)"},
        {"LevelCanvas/Controls/Horn", {96, 88}, ""},
        {"LevelCanvas/Pause", {60, 120}, "at 16:9 (30.0 px), 19.5:9 (32.5 px), 21:9 (36.0 px)"},
        {"LevelCanvas/PauseDialog/Panel/ResumeButton", {200, 70}, "at 16:9 (35.0 px), 19.5:9 (37.9 px)"},
    };
    for (const Shrink& c : shrinks) {
        UiRect* r = world.findPath(c.path)->getComponent<UiRect>();
        const Vec2 was = r->size();
        r->setSize(c.size);
        std::vector<Breach> out;
        checkAdSafeLayout(world, adPlanForScene(kDayLevelScene), shippedAdPlacement(), out);
        r->setSize(was);
        std::string all;
        for (const Breach& b : out) all += b.path + ": " + b.message + "\n";
        if (!*c.message) {
            EXPECT_TRUE(out.empty()) << c.path << " " << all;
            continue;
        }
        ASSERT_EQ(out.size(), 1u) << c.path << " " << all;
        EXPECT_EQ(out[0].path, std::string("/") + c.path);
        EXPECT_NE(out[0].message.find(c.message), std::string::npos) << out[0].message;
    }
    // Every screen a player can reach holds its controls to a thumb's size.
    for (int scene = kBootScene; scene <= kNightLevelScene; ++scene) EXPECT_TRUE(adPlanForScene(scene).thumbSized);
}

// Through the validator itself, as `stopline --validate` runs it.
TEST_F(AdSafeLevel, ValidatorFailsOnAButtonUnderTheBanner) {
    ASSERT_TRUE(validateWorld(world).empty());
    world.findPath("LevelCanvas/Controls/Horn")->setLocalPosition({575, -330, 0});
    const auto breaches = validateWorld(world);
    ASSERT_FALSE(breaches.empty());
    EXPECT_EQ(breaches[0].path, "/LevelCanvas/Controls/Horn");
    EXPECT_NE(breaches[0].message.find("under the banner"), std::string::npos) << breaches[0].message;
}

}  // namespace
}  // namespace sl::test
