// The flat test scene: valid content, a bus standing on the ground, and on-screen controls that a
// touch reaches and that drive that bus.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>

#include "driving/VehicleInputAdapter.h"
#include "level/PrefKeys.h"
#include "level/SceneIndex.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/VehiclePhysics.h"
#include "platform/prefs/Preferences.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/UiSystem.h"
#include "platform/validate/SceneValidator.h"

namespace sl::test {
namespace {

// Stored as the transmission preference before the scene is loaded, so whatever reads it during
// start-up already finds it.
constexpr int kAutomatic = 1;

// GoogleTest builds a new fixture object for each test, so each one starts with its own world, a
// freshly loaded scene and no finger down from an earlier test.
class FlatTestScene : public ::testing::Test {
protected:
    // The order matters: the preferences are a service, so services go in first, and the
    // preference is written before the scene that may read it. The two frames let the scene start
    // up before a test looks at it.
    FlatTestScene() {
        installServices(world);
        world.service<Preferences>()->setInt(PrefKeys::transmission, kAutomatic);
        world.loadSceneNow(kFlatTestScene);
        frames(2);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world.runFrame(1.0 / 60.0);
    }

    GameObject* bus() const { return world.findWithTag("Player"); }
    VehicleInputAdapter& adapter() const { return *bus()->getComponent<VehicleInputAdapter>(); }

    // The first active button whose press calls `op`, as a script's @GameControler.op finds it.
    Button* pressing(const std::string& op) const {
        // The first match wins and null means no button is bound to the operation, which the tests
        // assert on before they use the result.
        for (Button* b : world.findComponents<Button>())
            for (const Binding& binding : b->onPress.bindings())
                if (binding.operation == op) return b;
        return nullptr;
    }

    // A finger: pointer 0 is the mouse, whose quick click would latch a pedal.
    void touch(bool down, Button& b) {
        // The event goes in at a screen position, not straight to the button, so the UI system has
        // to route it there. Press and release use the same pointer id and so belong to one touch.
        const Vec2 at = b.gameObject().getComponent<UiRect>()->screenCenter();
        auto* ui = world.service<UiSystem>();
        if (down)
            ui->injectPointerDown(kMousePointer + 1, at);
        else
            ui->injectPointerUp(kMousePointer + 1, at);
        // One frame lets the injected event take effect, so callers can read the result straight
        // after the call.
        frames(1);
    }

    World world;
};

TEST(FlatTestSceneContent, PassesTheSceneValidator) {
    std::string listed;
    // Breaches are gathered into one string so that a failure lists them all, not just the first.
    for (const Breach& b : validateScene(kFlatTestScene)) listed += "  " + describe(b) + "\n";
    EXPECT_TRUE(listed.empty()) << listed;
}

TEST_F(FlatTestScene, BusStandsOnTheGround) {
    ASSERT_NE(bus(), nullptr);
    // Two seconds at 1/60 s a frame, for the bus to settle on its wheels before it is measured.
    frames(120);
    auto* vehicle = bus()->getComponent<VehiclePhysics>();
    EXPECT_TRUE(vehicle->wheelsOnGround());
    EXPECT_NEAR(vehicle->forwardSpeed(), 0.0f, 0.05f);
    EXPECT_NEAR(bus()->position().y, 0.0f, 0.5f);
    // An up vector with y above 0.99 allows a tilt of about 8 degrees at most.
    EXPECT_GT(bus()->up().y, 0.99f);
}

TEST_F(FlatTestScene, PedalsSitAtTheLowerRightWithinReach) {
    const Vec2 screen = world.service<UiSystem>()->screenSize();
    for (const char* op : {"RaceButtonPressed", "ReverseButtonPressed"}) {
        SCOPED_TRACE(op);
        Button* pedal = pressing(op);
        ASSERT_NE(pedal, nullptr);
        const PressCheck check = world.service<UiSystem>()->checkPress(&pedal->gameObject());
        EXPECT_TRUE(check.ok) << check.reason;
        const Vec2 at = pedal->gameObject().getComponent<UiRect>()->screenCenter();
        EXPECT_GT(at.x, screen.x * 0.5f);
        // Screen y counts from the bottom edge, so the lower half is the smaller values.
        EXPECT_LT(at.y, screen.y * 0.5f);
    }
}

// One control: the operation that finds its button and also names the test, a reader for the
// adapter field it drives, and the value expected there while held.
struct ControlCase {
    const char* pressOp;
    std::function<float(const VehicleInputAdapter&)> input;
    float held;
};

// GoogleTest picks this up by argument lookup and prints the operation's name in place of the
// struct's raw bytes.
void PrintTo(const ControlCase& c, std::ostream* os) { *os << c.pressOp; }

class FlatTestControls : public FlatTestScene, public ::testing::WithParamInterface<ControlCase> {};

// A touch on each control reaches the adapter of the bus tagged "Player" while it is held, and
// letting go hands the input back.
TEST_P(FlatTestControls, TouchDrivesThePlayersBus) {
    const ControlCase& c = GetParam();
    Button* control = pressing(c.pressOp);
    ASSERT_NE(control, nullptr);
    touch(true, *control);
    EXPECT_FLOAT_EQ(c.input(adapter()), c.held);
    touch(false, *control);
    EXPECT_FLOAT_EQ(c.input(adapter()), 0.0f);
}

// Left and right share one steering field with opposite signs, -1 and 1, so swapped bindings would
// fail. The operation names are plain identifiers, which GoogleTest requires of a test name
// suffix.
INSTANTIATE_TEST_SUITE_P(
    EachControl, FlatTestControls,
    ::testing::Values(
        ControlCase{"RaceButtonPressed", [](const VehicleInputAdapter& a) { return a.forwardInput; }, 1},
        ControlCase{"ReverseButtonPressed", [](const VehicleInputAdapter& a) { return a.reverseInput; }, 1},
        ControlCase{"BreakButtonPressed", [](const VehicleInputAdapter& a) { return a.handbrakeInput; }, 1},
        ControlCase{"LeftButtonPressed", [](const VehicleInputAdapter& a) { return a.steerInput; }, -1},
        ControlCase{"RightButtonPressed", [](const VehicleInputAdapter& a) { return a.steerInput; }, 1}),
    [](const auto& info) { return std::string(info.param.pressOp); });

TEST_F(FlatTestScene, BrakeLightsTheBusesBrakeLamps) {
    GameObject* lamps = bus()->find("backlights");
    ASSERT_NE(lamps, nullptr);
    Button* brake = pressing("BreakButtonPressed");
    ASSERT_NE(brake, nullptr);
    touch(true, *brake);
    // The lamps follow the pedal both ways: on within the frame of the press, off within the frame
    // of the release.
    EXPECT_TRUE(lamps->activeSelf());
    touch(false, *brake);
    EXPECT_FALSE(lamps->activeSelf());
}

}  // namespace
}  // namespace sl::test
