// Level selection: which levels are locked, what a level button stores, and the way back.

#include <functional>
#include <optional>
#include <string>

#include "FrontendFixture.h"
#include "frontend/LevelSelectionScript.h"
#include "level/PrefKeys.h"
#include "platform/ui/Text.h"

namespace sl::test {
namespace {

// Calls back the moment its object is shown.
class ShownProbe : public Component {
public:
    std::function<void()> onShown;
    // The guard matters because addComponent may enable the probe before the test has assigned
    // onShown, and calling an empty std::function throws.
    void onEnable() override {
        if (onShown) onShown();
    }
};

class LevelSelectionTest : public FrontendFixture {
protected:
    // Builds the scene without running a frame, so the stored unlock level can still be set before
    // the locks are drawn.
    LevelSelectionScript& open() {
        load(kLevelSelectionScene);
        screen = &the<LevelSelectionScript>();
        return *screen;
    }
    size_t overlays() const { return screen->levelsLock->childCount(); }

    LevelSelectionScript* screen = nullptr;
};

// Overlay i covers level i + 1, so a stored 6 leaves overlays 0 to 5 hidden and the first one
// shown is index 6, on level 7. An empty stored value means the key is never written, as on a
// first run.
struct LockCase {
    std::optional<int> stored;
    int wantStored;
    int firstLocked;  // index of the first overlay shown; the overlay count for none
};

class LockDisplayTest : public LevelSelectionTest, public ::testing::WithParamInterface<LockCase> {};

TEST_P(LockDisplayTest, LocksEveryLevelAboveTheUnlockedOne) {
    const LockCase& k = GetParam();
    if (k.stored) prefs->setInt(PrefKeys::unlocklevelno, *k.stored);
    open();
    // The last two cases use 15 to mean that no overlay is shown, which holds only for this count.
    ASSERT_EQ(overlays(), 15u);
    frame();
    // A first run must store 1, while a value beyond the last level, such as 20, is kept as it is
    // and not cut down to 15.
    EXPECT_EQ(prefs->getInt(PrefKeys::unlocklevelno), k.wantStored);
    for (size_t i = 0; i < overlays(); ++i) {
        GameObject* overlay = screen->levelsLock->child(i);
        EXPECT_EQ(overlay->activeSelf(), int(i) >= k.firstLocked) << "overlay " << i;
        // A locked level still shows which level it is.
        const Text* number = overlay->find("Number") ? overlay->find("Number")->getComponent<Text>() : nullptr;
        ASSERT_NE(number, nullptr) << "overlay " << i;
        EXPECT_EQ(number->text, std::to_string(i + 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Unlocked, LockDisplayTest,
                         ::testing::Values(LockCase{std::nullopt, 1, 1}, LockCase{6, 6, 6}, LockCase{14, 14, 14},
                                           LockCase{15, 15, 15}, LockCase{20, 20, 15}));

TEST_F(LevelSelectionTest, ALevelButtonStoresItsLevelBeforeTheLoadingScreenShows) {
    for (int level : {1, 7, 15}) {
        SCOPED_TRACE(level);
        // Opens every level; a lock overlay would otherwise take the press meant for the button.
        prefs->setInt(PrefKeys::unlocklevelno, 15);
        // A value no button stores, so a leftover cannot pass for the tapped level.
        prefs->setInt(PrefKeys::levelno, 99);
        open();
        std::optional<int> storedWhenShown;
        // The click ends with another scene active, so the order can only be seen from inside, at
        // the moment the loading screen turns on. If it never does, storedWhenShown stays empty
        // and the comparison fails.
        screen->loading->addComponent<ShownProbe>()->onShown = [&] {
            storedWhenShown = prefs->getInt(PrefKeys::levelno);
        };
        frame();
        click("LevelSelect", level);
        EXPECT_EQ(storedWhenShown, level);
        EXPECT_EQ(prefs->getInt(PrefKeys::levelno), level);
        EXPECT_EQ(world.activeScene(), kModeSelectionScene);
    }
}

TEST_F(LevelSelectionTest, ALevelTapClicksOnceAndTheButtonShrinksWhileHeld) {
    prefs->setInt(PrefKeys::unlocklevelno, 15);
    open();
    frame();
    GameObject* button = control("LevelSelect", 4);
    ASSERT_NE(button, nullptr);
    AudioChannel& clicks = countClicks(*screen->sound);
    std::optional<size_t> clicksWhenLoading;
    // Counted here because the sound channel belongs to the scene that this tap leaves.
    screen->loading->addComponent<ShownProbe>()->onShown = [&] { clicksWhenLoading = clicks.oneShotsPlaying(); };

    const Vec2 at = button->getComponent<UiRect>()->screenCenter();
    input->pointerDown(0, at);
    frame();
    EXPECT_FLOAT_EQ(button->localScale().x, 0.8f);
    // The sound belongs to the release; holding the button only shrinks it.
    EXPECT_EQ(clicks.oneShotsPlaying(), 0u);
    input->pointerUp(0, at);
    frame();
    EXPECT_EQ(clicksWhenLoading, 1u);
    EXPECT_EQ(world.activeScene(), kModeSelectionScene);
}

TEST_F(LevelSelectionTest, ALockedLevelOnlyClicksAndOpensTheLockDialog) {
    open();
    frame();
    // The overlay of level 5. No unlock level is stored, so only level 1 is open.
    GameObject* lock = screen->levelsLock->child(4);
    ASSERT_TRUE(lock->activeSelf());
    AudioChannel& clicks = countClicks(*screen->sound);
    click(lock);
    EXPECT_EQ(clicks.oneShotsPlaying(), 1u);
    EXPECT_TRUE(screen->lockDialog->activeSelf());
    // The key was never set in this test, so its absence shows the locked press stored no level.
    EXPECT_FALSE(prefs->hasKey(PrefKeys::levelno));
    EXPECT_EQ(world.activeScene(), kLevelSelectionScene);

    click("LockDialogeOkBtn");
    EXPECT_FALSE(screen->lockDialog->activeSelf());
    // The swapped clip lasts a minute, so the first click still sounds and the total is two.
    EXPECT_EQ(clicks.oneShotsPlaying(), 2u);
}

TEST_F(LevelSelectionTest, BackButtonAndBackKeyReturnToBusSelection) {
    for (bool key : {false, true}) {
        SCOPED_TRACE(key ? "back key" : "back button");
        open();
        // A single frame is enough: neither way back has to wait for a start delay here.
        frame();
        if (key)
            tapKey("Escape");
        else
            click("BackClicked");
        EXPECT_EQ(world.activeScene(), kBusSelectionScene);
    }
}

}  // namespace
}  // namespace sl::test
