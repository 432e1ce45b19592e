// Touches a script makes on the real interface: what a click reaches when its control hides
// itself or lies under a dialog.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/script/ScriptRunner.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiRect.h"

namespace {

struct ClickProbe : sl::Component {
    int presses = 0, clicks = 0;
    void Pressed(sl::GameObject*) { ++presses; }
    void Clicked(sl::GameObject*) { ++clicks; }
    // Like the gear lever: the control hides itself as soon as it is pressed.
    void HideOnPress(sl::GameObject* o) {
        ++presses;
        o->setActive(false);
    }
};

}  // namespace

SL_REGISTER_CLASS(ClickProbe) {
    c.op("Pressed", &ClickProbe::Pressed)
        .op("Clicked", &ClickProbe::Clicked)
        .op("HideOnPress", &ClickProbe::HideOnPress);
}

namespace {

struct ClickFixture : ::testing::Test {
    sl::World world;
    std::ostringstream out, err;
    ClickProbe* probe = nullptr;
    sl::GameObject* canvas = nullptr;

    void SetUp() override {
        sl::installServices(world);
        canvas = world.createObject("Canvas");
        canvas->addComponent<sl::Canvas>();
        probe = world.createObject("Probe")->addComponent<ClickProbe>();
    }
    sl::GameObject* element(const std::string& name, sl::Vec2 size) {
        sl::GameObject* o = world.createObject(name, canvas);
        o->addComponent<sl::UiRect>(size)->setPosition({0, 0});
        o->addComponent<sl::Image>();
        return o;
    }
    sl::Button* button(const std::string& name, const char* onPress) {
        auto* b = element(name, {100, 60})->addComponent<sl::Button>();
        b->onPress.addSender(probe, onPress);
        b->onClick.addSender(probe, "Clicked");
        return b;
    }
    int run(const std::string& text) {
        sl::ScriptRunner r(
            world, sl::makeScriptHooks(world), [&] { world.runFrame(1.0 / 60); }, out, err);
        return r.run(text, "t");
    }
};

TEST_F(ClickFixture, AControlThatHidesItselfOnPressIsStillReleased) {
    sl::GameObject* lever = &button("Lever", "HideOnPress")->gameObject();
    ASSERT_EQ(run("frames 1\nclick /Canvas/Lever\n"), 0) << err.str();
    EXPECT_EQ(probe->presses, 1);
    EXPECT_FALSE(lever->activeInHierarchy());
    // The finger came up: shown again, the lever takes the next click as a fresh press.
    lever->setActive(true);
    ASSERT_EQ(run("click /Canvas/Lever\n"), 0) << err.str();
    EXPECT_EQ(probe->presses, 2);
}

TEST_F(ClickFixture, ClickOnAControlUnderADialogFailsNamingTheDialog) {
    button("Play", "Pressed");
    sl::GameObject* dialog = element("Dialog", {400, 300});
    EXPECT_EQ(run("frames 1\nclick /Canvas/Play\n"), 1);
    EXPECT_NE(err.str().find("t:2: /Canvas/Play is covered by /Canvas/Dialog"), std::string::npos) << err.str();
    // A bare press is a finger put down there: it lands on the dialog, as it would on the phone.
    EXPECT_EQ(run("press /Canvas/Play\nrelease /Canvas/Play\n"), 0) << err.str();
    EXPECT_EQ(probe->presses, 0);
    dialog->setActive(false);
    EXPECT_EQ(run("click /Canvas/Play\n"), 0) << err.str();
    EXPECT_EQ(probe->presses, 1);
    EXPECT_EQ(probe->clicks, 1);
}

// A label on a button, or the button's own icon, is not something that covers it.
TEST_F(ClickFixture, ChildrenOfTheTargetDoNotCoverIt) {
    sl::GameObject* play = &button("Play", "Pressed")->gameObject();
    sl::GameObject* icon = world.createObject("Icon", play);
    icon->addComponent<sl::UiRect>(sl::Vec2{40, 40});
    icon->addComponent<sl::Image>();
    EXPECT_EQ(run("frames 1\nclick /Canvas/Play\nclick /Canvas/Play/Icon\n"), 0) << err.str();
    EXPECT_EQ(probe->clicks, 2);
}

}  // namespace
