// Keys press the on-screen control bound to their operation, the way a finger would.

#include <memory>

#include "RenderFixture.h"
#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/device/InputState.h"
#include "platform/physics/VehiclePhysics.h"
#include "platform/ui/KeyboardShortcuts.h"

namespace sl {
namespace {

// A map of the mechanism's own, in the shapes the game's map uses: held and tapped keys, one key
// for several screens' operations, a class-qualified operation, an operation with its argument.
KeyboardMap testMap() {
    KeyboardMap m;
    m.shortcuts = {
        {{"Up", "W"}, "Accelerator", {"RaceButtonPressed"}, true},
        {{"E"}, "Door", {"BusDoor"}, false},
        {{"P"}, "Play / pause / resume", {"Menu.Play", "PauseButtonClicked", "ResumeButtonClicked"}, false},
        {{"2"}, "Level 2", {"LevelSelect(2)"}, false},
        {{"V"}, "Half volume", {"Volume(0.5)"}, false},
        {{"B"}, "Sound on", {"Sound(True)"}, false},
        {{"N"}, "Music", {"Channel(music)"}, false},
    };
    m.gameKeys = {{"Left / A, Right / D", "Steer"}};
    m.drivingKeys = {{"Up / W", "Accelerator"}, {"Mouse: click a pedal", "Latches it"}};
    m.helpKey = "F1";
    m.menuKeys = {"Left", "Right", "Up", "Down", "Return"};
    // Driving while a vehicle is, as the game decides it.
    m.inputMode = [](const World& world) {
        for (const VehiclePhysics* v : world.findComponents<VehiclePhysics>())
            if (v->isActiveAndEnabled()) return InputMode::Driving;
        return InputMode::Menus;
    };
    return m;
}

ServiceOptions withMap() {
    ServiceOptions o;
    o.keyboardMap = testMap();
    return o;
}

class KeyboardShortcutsTest : public RenderFixture {
protected:
    KeyboardShortcutsTest()
        : RenderFixture(withMap()), keys(*world.service<KeyboardShortcuts>()), input(*world.service<InputState>()) {}
    void key(const char* name, bool down) {
        input.setKey(name, down);
        frame();
    }
    void tap(const char* name) {
        key(name, true);
        key(name, false);
    }
    KeyboardShortcuts& keys;
    InputState& input;
};

TEST_F(KeyboardShortcutsTest, TapKeyClicksTheControlAndHeldKeyHoldsIt) {
    button("Door", {300, 0}, {100, 100}, "BusDoor");
    // The trailing true makes this a control that acts on the press: its operation is expected
    // while the key is still down, and onRelease records the other half.
    Button* pedal = button("Pedal", {-300, 0}, {100, 100}, "RaceButtonPressed", true);
    pedal->onRelease.add(rec, "RaceButtonReleased");
    tap("E");
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"BusDoor"});
    key("W", true);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"RaceButtonPressed"});
    frame();
    EXPECT_TRUE(takeCalls().empty()) << "holding does not repeat the press";
    key("W", false);
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"RaceButtonReleased"});
    // Up is the second key of the same row and must work the pedal just as W does.
    key("Up", true);
    key("Up", false);
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"RaceButtonPressed", "RaceButtonReleased"}));
}

TEST_F(KeyboardShortcutsTest, PressAndReleaseWithinOneFrameStillPressesAndLetsGo) {
    Button* pedal = button("Pedal", {-300, 0}, {100, 100}, "RaceButtonPressed", true);
    pedal->onRelease.add(rec, "RaceButtonReleased");
    // Both changes come before the one frame, so the key already reads as up when the frame runs.
    // Looking only at its current state would miss the press altogether.
    input.setKey("W", true);
    input.setKey("W", false);
    frame();
    EXPECT_EQ(takeCalls(), (std::vector<std::string>{"RaceButtonPressed", "RaceButtonReleased"}));
}

TEST_F(KeyboardShortcutsTest, KeyReachesOnlyAControlATouchWouldReach) {
    Button* door = button("Door", {300, 0}, {100, 100}, "BusDoor");
    // Each case below puts one obstacle in the way and removes it before the next, so an empty
    // record has a single cause. The last tap shows that the door still works once all of them are
    // gone.
    door->gameObject().setActive(false);
    tap("E");
    EXPECT_TRUE(takeCalls().empty()) << "hidden";
    door->gameObject().setActive(true);
    door->interactable = false;
    tap("E");
    EXPECT_TRUE(takeCalls().empty()) << "not interactable";
    door->interactable = true;
    // The cover shares the door's position and is four times as wide and high, so no part of the
    // door is left open to a touch.
    GameObject* cover = element("Dialog", {300, 0}, {400, 400}, {0, 0, 0, 1});
    tap("E");
    EXPECT_TRUE(takeCalls().empty()) << "under a dialog";
    world.destroy(cover);
    frame();
    door->gameObject().setLocalPosition({3000, 0, 0});
    tap("E");
    EXPECT_TRUE(takeCalls().empty()) << "off screen";
    door->gameObject().setLocalPosition({300, 0, 0});
    tap("E");
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"BusDoor"});
}

TEST_F(KeyboardShortcutsTest, OneKeyServesWhicheverOfItsControlsIsShown) {
    // P lists both operations, and exactly one of the two buttons is active at each tap. The
    // hidden one must neither be pressed nor stop the search for the other.
    Button* pause = button("Pause", {500, 300}, {80, 80}, "PauseButtonClicked");
    Button* resume = button("Resume", {0, 0}, {200, 80}, "ResumeButtonClicked");
    resume->gameObject().setActive(false);
    tap("P");
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"PauseButtonClicked"});
    resume->gameObject().setActive(true);
    pause->gameObject().setActive(false);
    tap("P");
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"ResumeButtonClicked"});
}

TEST_F(KeyboardShortcutsTest, ClassQualifiedOperationMatchesOnlyThatClass) {
    // "Menu.Play" must not press another class's Play.
    button("Play", {0, 0}, {200, 80}, "Play");
    // The recorded method has the right name but not the class Menu, so comparing only the part
    // after the dot would wrongly press it.
    tap("P");
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(KeyboardShortcutsTest, FullScreenAdTakesTheKeysAndEndsAHeldPressWithoutAClick) {
    Button* pedal = button("Pedal", {-300, 0}, {100, 100}, "RaceButtonPressed", true);
    pedal->onRelease.add(rec, "RaceButtonReleased");
    // The click listener is there to catch a mistake: if the interrupted press ended as a click,
    // BusDoor would be recorded beside the release.
    pedal->onClick.add(rec, "BusDoor");
    auto* net = world.service<SimulatedAdNetwork>();
    // With no latency the load still gets two frames to finish before the ad is shown.
    net->setLatency(0);
    net->loadInterstitial("unit");
    frame();
    frame();
    key("W", true);
    // Drops the record of the press, leaving only what the ad causes.
    takeCalls();
    net->showInterstitial("unit", "", "");
    frame();
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"RaceButtonReleased"});
    // The pedal was already let go when the ad appeared, so the real key release must not record a
    // second one.
    key("W", false);
    tap("W");
    EXPECT_TRUE(takeCalls().empty()) << "the ad covers the pedal";
}

// The argument in the map is written as a binding's argument is written, whatever its kind: a
// key for a number, a boolean or a text argument presses the control bound with that one only.
TEST_F(KeyboardShortcutsTest, AnArgumentOfEveryKindPicksItsBinding) {
    struct Case {
        const char* key;
        Arg matching, other;
        const char* call;
    };
    const Case cases[] = {
        {"2", Arg(2), Arg(3), "LevelSelect(2)"},
        {"V", Arg(0.5f), Arg(0.25f), "Volume(0.5)"},
        {"B", Arg(true), Arg(false), "Sound(True)"},
        {"N", Arg(std::string("music")), Arg(std::string("sound")), "Channel(music)"},
    };
    for (const Case& c : cases) {
        const std::string op = std::string(c.call).substr(0, std::string(c.call).find('('));
        Button* wrong = button("Other", {-300, 0}, {150, 100}, "BusDoor");
        wrong->onClick.clear();
        wrong->onClick.add(rec, op, c.other);
        // The one the key means lies under the other in drawing order: a match by name alone
        // would press the other.
        Button* right = button("Meant", {300, 0}, {150, 100}, "BusDoor");
        right->onClick.clear();
        right->onClick.add(rec, op, c.matching);
        right->gameObject().setSiblingIndex(0);
        tap(c.key);
        EXPECT_EQ(takeCalls(), std::vector<std::string>{c.call}) << c.key;
        world.destroy(&wrong->gameObject());
        world.destroy(&right->gameObject());
        frame();
    }
}

TEST_F(KeyboardShortcutsTest, DigitPicksItsLevelAndArrowsWithReturnReachEveryButton) {
    // Three level buttons in a row, and one above the middle one.
    for (int n = 1; n <= 3; ++n) {
        // The centres fall at x = -300, 0 and 300 for n = 1, 2 and 3.
        Button* b = button("Level" + std::to_string(n), {-300.0f + 300.0f * float(n - 1), 0}, {150, 100}, "BusDoor");
        // Removes the operation the helper attached, so that a click records only LevelSelect with
        // its number.
        b->onClick.clear();
        b->onClick.add(rec, "LevelSelect", Arg(n));
    }
    button("Door", {0, 200}, {150, 100}, "BusDoor");
    // All three buttons share the operation name, so the argument must match as well for the key
    // to find the middle one.
    tap("2");
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"LevelSelect(2)"});
    // The first arrow chooses the top button; the next ones walk from there.
    tap("Down");
    EXPECT_EQ(keys.focused()->name(), "Door");
    tap("Down");
    EXPECT_EQ(keys.focused()->name(), "Level2");
    tap("Right");
    EXPECT_EQ(keys.focused()->name(), "Level3");
    tap("Right");
    EXPECT_EQ(keys.focused()->name(), "Level3") << "nothing further right";
    // Level 3 has no key in the map; focus and Return are the only way to it here.
    tap("Return");
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"LevelSelect(3)"});
    tap("Left");
    tap("Left");
    EXPECT_EQ(keys.focused()->name(), "Level1");
    // The door is 200 up but also 300 to the right of Level1, so a move must accept a button that
    // is not straight ahead.
    tap("Up");
    EXPECT_EQ(keys.focused()->name(), "Door");
    tap("Return");
    EXPECT_EQ(takeCalls(), std::vector<std::string>{"BusDoor"});
}

// As on a phone: the back key goes to the ad on screen, never through it to the game below.
TEST_F(KeyboardShortcutsTest, BackKeyClosesAClosableAdAndTheGameNeverSeesIt) {
    auto* net = world.service<SimulatedAdNetwork>();
    net->setLatency(0);
    net->loadInterstitial("inter");
    net->loadRewardedAd("video");
    frame();
    frame();
    net->showInterstitial("inter", "", "");
    frame();
    input.setKey("Escape", true);
    frame();
    // The key is still physically down, since no release was set, yet the game reads it as up.
    EXPECT_FALSE(input.keyDown("Escape")) << "the press is the ad's";
    EXPECT_FALSE(net->fullScreenShown()) << "an interstitial closes";
    // The key is released first so that the next press is a new one, made when the ad is gone.
    key("Escape", false);
    key("Escape", true);
    EXPECT_TRUE(input.keyDown("Escape")) << "with no ad up the game has it";
    key("Escape", false);

    net->showRewardedAd("video", "", "");
    frame();
    input.setKey("Escape", true);
    frame();
    EXPECT_FALSE(input.keyDown("Escape"));
    // The video was shown only a frame earlier, so the key is taken from the game without closing
    // anything.
    EXPECT_TRUE(net->fullScreenShown()) << "a video still counting down stays";
    key("Escape", false);
}

TEST_F(KeyboardShortcutsTest, HelpKeyTogglesTheListOfWhatIsOnScreen) {
    button("Door", {300, 0}, {100, 100}, "BusDoor");
    EXPECT_FALSE(keys.helpVisible());
    tap("F1");
    EXPECT_TRUE(keys.helpVisible());
    const auto lines = keys.helpLines(world);
    bool door = false, pedal = false, steer = false;
    for (auto& [k, label] : lines) {
        // Entries pair the key text with the label. The door is checked on both, the other two on
        // the label alone.
        door = door || (k == "E" && label == "Door");
        pedal = pedal || label == "Accelerator";
        steer = steer || label == "Steer";
    }
    EXPECT_TRUE(door);
    EXPECT_FALSE(pedal) << "no accelerator on screen";
    EXPECT_TRUE(steer) << "the game's own keys are always listed";
    tap("F1");
    EXPECT_FALSE(keys.helpVisible());
}

// A dialog over the level hides the pedals, but the player about to drive still wants the keys:
// with a vehicle driven the driving keys are always listed, once each, and never in the menus.
TEST_F(KeyboardShortcutsTest, HelpListsTheDrivingKeysWheneverAVehicleIsDriven) {
    auto count = [&](const std::string& label) {
        int n = 0;
        for (auto& [k, l] : keys.helpLines(world)) n += l == label ? 1 : 0;
        return n;
    };
    EXPECT_EQ(count("Accelerator"), 0) << "a menu: no vehicle, no pedal";
    EXPECT_EQ(count("Latches it"), 0);
    GameObject* bus = world.createObject("bus");
    bus->addComponent<VehiclePhysics>();
    frame();
    EXPECT_EQ(count("Accelerator"), 1) << "the pedals are hidden, the key is still listed";
    EXPECT_EQ(count("Latches it"), 1);
    Button* pedal = button("Pedal", {-300, 0}, {100, 100}, "RaceButtonPressed", true);
    ASSERT_TRUE(keys.target(world, keys.table()[0]));
    EXPECT_EQ(count("Accelerator"), 1) << "with the pedal on screen it is still listed once";
    pedal->gameObject().setActive(false);
    bus->setActive(false);
    EXPECT_EQ(count("Accelerator"), 0);
}

}  // namespace
}  // namespace sl
