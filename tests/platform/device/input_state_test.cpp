// The input state: what a frame sees of the writes made before it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/device/InputState.h"
#include "platform/device/InputSystem.h"

namespace sl {
namespace {

// Writes down, per frame, what it sees of the Escape key.
class EscapeWatcher : public Component {
public:
    void onFrame() override {
        const InputState& in = *world().service<InputState>();
        // One three-letter entry per frame: held, went down, went up. A press seen in this frame
        // reads "HD-", a release "--U", and a tap that began and ended between two frames "-DU".
        seen.push_back(std::string(in.key("Escape") ? "H" : "-") + (in.keyDown("Escape") ? "D" : "-") +
                       (in.keyUp("Escape") ? "U" : "-"));
    }
    std::vector<std::string> seen;
};

class InputTest : public ::testing::Test {
protected:
    void frame() { world.runFrame(1.0 / 60); }
    World world;
    // Members are initialised in declaration order, so world has to stay above input: install()
    // needs a constructed world.
    InputState& input = InputSystem::install(world);
};

TEST_F(InputTest, KeyChangesShowFromTheNextFrameAndEdgesLastOneFrame) {
    // The watcher is added before the first frame, so seen ends up with one entry for each of the
    // seven frame() calls below.
    auto* w = world.createObject("Watcher")->addComponent<EscapeWatcher>();
    frame();
    input.setKey("Escape", true);
    EXPECT_FALSE(input.key("Escape"));
    frame();
    frame();
    input.setKey("Escape", true);  // repeat while held: no new edge
    frame();
    input.setKey("Escape", false);
    frame();
    frame();
    // Down and up written within one frame: both edges, not held.
    input.setKey("Escape", true);
    input.setKey("Escape", false);
    frame();
    EXPECT_EQ(w->seen, (std::vector<std::string>{"---", "HD-", "H--", "H--", "--U", "---", "-DU"}));
}

TEST_F(InputTest, OnlyKnownKeyNamesAreAccepted) {
    // setKey() reports whether it took the name. Names match exactly, including case, so "Escape"
    // passes while "escape" below fails; function keys end at F12 and take no leading zero.
    for (const char* name : {"Escape", "Return", "Left", "Right", "Up", "Down", "Space", "LeftControl", "RightControl",
                             "A", "Z", "F1", "F11", "F12"})
        EXPECT_TRUE(input.setKey(name, true)) << name;
    for (const char* name : {"", "escape", "a", "AB", "F0", "F13", "F01", "Ctrl"})
        EXPECT_FALSE(input.setKey(name, true)) << name;
}

TEST_F(InputTest, AccelerationAppliesFromTheNextFrame) {
    input.setAcceleration({0.3f, 0, -1});
    // A fresh write is readable at once through pendingAcceleration(), while acceleration() keeps
    // the old value until a frame has run.
    EXPECT_EQ(input.acceleration(), Vec3{});
    EXPECT_EQ(input.pendingAcceleration(), (Vec3{0.3f, 0, -1}));
    frame();
    EXPECT_EQ(input.acceleration(), (Vec3{0.3f, 0, -1}));
    // No write came before this frame, yet the value stays: acceleration is a level and does not
    // expire as key edges do.
    frame();
    EXPECT_EQ(input.acceleration(), (Vec3{0.3f, 0, -1}));
}

TEST_F(InputTest, PointerChangesArriveTogetherInTheNextFrameOnly) {
    input.pointerDown(0, {10, 20});
    input.pointerDown(1, {300, 40});
    input.pointerMove(0, {15, 25});
    EXPECT_TRUE(input.pointerEvents().empty());
    frame();
    // The events keep the order of the writes, down 0, down 1, move 0, so index 2 is the move.
    ASSERT_EQ(input.pointerEvents().size(), 3u);
    EXPECT_EQ(input.pointerEvents()[2].phase, PointerPhase::Move);
    EXPECT_EQ(input.pointerPosition(0), (Vec2{15, 25}));
    EXPECT_TRUE(input.pointerHeld(1));
    input.pointerUp(1, {300, 40});
    input.pointerMove(7, {1, 1});  // never went down
    frame();
    // The two events are the release of pointer 1 and the move of pointer 7. A move without a
    // press is still reported, but it does not make the pointer held.
    EXPECT_EQ(input.pointerEvents().size(), 2u);
    EXPECT_FALSE(input.pointerHeld(1));
    EXPECT_FALSE(input.pointerHeld(7));
    EXPECT_TRUE(input.pointerHeld(0));
    // A frame with no new writes empties the event list, though pointer 0 is still down.
    frame();
    EXPECT_TRUE(input.pointerEvents().empty());
}

TEST_F(InputTest, InstallingTwiceGivesTheSameState) {
    EXPECT_EQ(&InputSystem::install(world), &input);
    input.setKey("Space", true);
    frame();
    EXPECT_TRUE(input.keyDown("Space"));  // applied once, not consumed by a second system
}

}  // namespace
}  // namespace sl
