// Script touches with several fingers at once, and the rectangles scripts read: an interface
// object's and the banner's and MREC's, in 1280 x 720 pixels from the top left.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/script/ScriptRunner.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"

namespace {

// Both buttons report to one probe, so a single list keeps the order of events across the two
// controls.
struct TouchProbe : sl::Component {
    std::vector<std::string> calls;
    void Down(std::string what) { calls.push_back(what + " down"); }
    void Up(std::string what) { calls.push_back(what + " up"); }
};

}  // namespace

// The strings must match the ones SetUp passes to add(), because the bindings look the operation
// up by name.
SL_REGISTER_CLASS(TouchProbe) { c.op("Down", &TouchProbe::Down).op("Up", &TouchProbe::Up); }

namespace {

struct ScriptTouch : ::testing::Test {
    sl::World world;
    // Both streams outlive a single run(), so output from several scripts in a test adds up until
    // it is cleared.
    std::ostringstream out, err;
    TouchProbe* probe = nullptr;

    void SetUp() override {
        sl::installServices(world);
        sl::GameObject* canvas = world.createObject("Canvas");
        canvas->addComponent<sl::Canvas>();
        probe = world.createObject("Probe")->addComponent<TouchProbe>();
        // A pedal on the right, a steering button on the left, as a player holds them together.
        for (auto [name, x] : {std::pair{"Pedal", 500.0f}, std::pair{"Steer", -500.0f}}) {
            sl::GameObject* o = world.createObject(name, canvas);
            o->addComponent<sl::UiRect>(sl::Vec2{100, 160})->setPosition({x, -150});
            o->addComponent<sl::Image>();
            auto* b = o->addComponent<sl::Button>();
            b->onPress.add(probe, "Down", sl::Arg(std::string(name)));
            b->onRelease.add(probe, "Up", sl::Arg(std::string(name)));
        }
    }
    // Each call gets a new runner on the same world, so an ad shown between two calls is there for
    // the second script. The callback is how the runner advances the world, a sixtieth of a second
    // at a time. The tests expect 0 for success and 2 for a malformed line.
    int run(const std::string& text) {
        sl::ScriptRunner r(
            world, sl::makeScriptHooks(world), [&] { world.runFrame(1.0 / 60); }, out, err);
        return r.run(text, "t");
    }
};

// Steer is pressed without a finger and released with finger 1, which pins 1 as the default.
// Finger 2 holds the pedal meanwhile, so its up comes last.
TEST_F(ScriptTouch, TwoFingersHoldTwoControlsAndLetGoOneByOne) {
    ASSERT_EQ(run("press /Canvas/Pedal finger 2\npress /Canvas/Steer\nrelease /Canvas/Steer finger 1\n"
                  "release /Canvas/Pedal finger 2\n"),
              0)
        << err.str();
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"Pedal down", "Steer down", "Steer up", "Pedal up"}));
}

TEST_F(ScriptTouch, RectanglesInInterfacePixelsFromTheTopLeft) {
    ASSERT_EQ(run("print rect /Canvas/Pedal\nprint ads rect banner\n"), 0) << err.str();
    auto* net = world.service<sl::SimulatedAdNetwork>();
    net->createBanner("b", sl::AdViewPosition::BottomCenter);
    net->showBanner("b");
    net->createMRec("m", sl::AdViewPosition::CenterLeft);
    ASSERT_EQ(run("print ads rect banner\nprint ads rect mrec\n"), 0) << err.str();
    // Pedal's centre is 640 + 500 = 1140 across and 360 + 150 = 510 down, so its 100 x 160
    // rectangle starts at 1090, 430. The banner is centred at the bottom: (1280 - 640) / 2 = 320
    // and 720 - 100 = 620. The MREC was created but not shown, so it reads none.
    EXPECT_EQ(out.str(),
              "rect /Canvas/Pedal = 1090 430 100 160\nads rect banner = none\n"
              "ads rect banner = 320 620 640 100\nads rect mrec = none\n");
}

// On a tablet the banner stands on the screen's bottom edge, across its width: below and beyond
// the fitted 1280 x 720 area, in the same pixels as the interface's rectangles.
TEST_F(ScriptTouch, AdRectanglesFollowTheAdsToTheScreensEdge) {
    world.service<sl::UiSystem>()->setScreenSize({1024, 768});
    auto* net = world.service<sl::SimulatedAdNetwork>();
    net->createBanner("b", sl::AdViewPosition::BottomCenter);
    net->setBannerExtraParameter("b", "adaptive_banner", "true");
    net->showBanner("b");
    ASSERT_EQ(run("print ads rect banner\n"), 0) << err.str();
    // 1024 x 768 is 1280 x 960 interface pixels, the fitted area 120 in from the top and bottom.
    EXPECT_EQ(out.str(), "ads rect banner = 0 740 1280 100\n");
}

TEST_F(ScriptTouch, MalformedFingersAndTargetsWithoutARectangle) {
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"press /Canvas/Pedal finger 6\n", "finger must be 1 to 5"},
        {"drag /Canvas/Pedal 10 0 finger zero\n", "finger must be 1 to 5"},
        {"print rect /Probe\n", "/Probe has no interface rectangle"},
        {"print ads rect skyscraper\n", "usage: ads rect banner|mrec"},
    };
    for (const auto& c : cases) {
        // Clears the previous case's message, which could otherwise satisfy the search below: the
        // first two cases expect the same text.
        err.str("");
        EXPECT_EQ(run(c.script), 2) << c.script;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
}

}  // namespace
