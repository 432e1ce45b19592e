// The keyboard in the menus: each screen opens with its main button focused, so Return alone
// plays through from the main menu to the level, and the first arrow walks from that button.

#include <string>

#include "FrontendFixture.h"
#include "content/KeyboardMap.h"
#include "frontend/vehicleSelection.h"
#include "level/PrefKeys.h"
#include "platform/ui/KeyboardShortcuts.h"

namespace sl::test {
namespace {

ServiceOptions withGameKeys() {
    ServiceOptions o;
    o.keyboardMap = content::keyboardMap();
    return o;
}

class MenuFocus : public FrontendFixture {
protected:
    MenuFocus() : FrontendFixture(withGameKeys()) {}
    KeyboardShortcuts& keys() { return *world.service<KeyboardShortcuts>(); }
    std::string focusedName() {
        const GameObject* f = keys().focused();
        return f ? f->name() : "(nothing)";
    }
    bool runUntilScene(int scene, double seconds) {
        const double until = world.time().gameTime + seconds;
        while (world.activeScene() != scene && world.time().gameTime < until) frame();
        return world.activeScene() == scene;
    }
};

TEST_F(MenuFocus, EachScreenOpensOnItsMainButtonAndReturnGoesOn) {
    prefs->setInt(PrefKeys::unlocklevelno, 2);
    struct Step {
        int scene;
        const char* focused;
        int next;
    } steps[] = {
        {kMainMenuScene, "PlayButton", kBusSelectionScene},
        {kBusSelectionScene, "PlayButton", kLevelSelectionScene},
        {kLevelSelectionScene, "Level2", kModeSelectionScene},
        {kModeSelectionScene, "DayButton", kDayLevelScene},
    };
    load(kMainMenuScene);
    for (const Step& s : steps) {
        ASSERT_EQ(world.activeScene(), s.scene);
        frames(3);
        EXPECT_EQ(focusedName(), s.focused) << "scene " << s.scene;
        // The shop takes its buttons once the bus on show has come in.
        if (s.scene == kBusSelectionScene)
            for (int i = 0; i < 600 && !the<vehicleSelection>().isButtonActive; ++i) frame();
        tapKey("Return");
        EXPECT_TRUE(runUntilScene(s.next, 20)) << "Return on scene " << s.scene << " did not go on";
    }
}

TEST_F(MenuFocus, TheFirstArrowWalksFromTheMainButton) {
    load(kModeSelectionScene);
    frames(3);
    ASSERT_EQ(focusedName(), "DayButton");
    tapKey("Right");
    EXPECT_EQ(focusedName(), "NightButton");
    tapKey("Left");
    EXPECT_EQ(focusedName(), "DayButton");
}

}  // namespace
}  // namespace sl::test
