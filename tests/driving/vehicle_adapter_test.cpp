/*
 * Checks how driver input becomes vehicle commands. The pedal mapping is tested on a bare adapter,
 * since command works from the adapter's fields and its two arguments. The other tests run frames
 * with a motionless bus: the adapter picks a steering source, and the physics component receives
 * the commands. Steering worked out in one frame is looked for in the physics after a further
 * frame, so those tests step twice.
 */
#include <string>
#include <vector>

#include "DrivingFixture.h"
#include "driving/SteeringWheel.h"
#include "driving/VehicleInputAdapter.h"
#include "level/PrefKeys.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehiclePhysics.h"

namespace sl::test {
namespace {

using Command = VehicleInputAdapter::DriveCommand;

struct MappingRow {
    const char* name;
    // Speed is signed, positive when rolling forwards. A negative throttle drives backwards, while
    // brake is not negative in any row.
    float forward, reverse, speed;
    float throttle, brake;
};

// The pedal mapping of the default adapter: brake first against the direction of travel, then
// drive the other way; the speed bounds are strict.
TEST(PedalMapping, ContinuousForwardAndReverse) {
    const MappingRow rows[] = {
        {"accelerate while rolling forwards", 1, 0, 5, 1, 0},
        {"reverse pedal brakes while rolling forwards", 0, 1, 5, 0, 1},
        {"both pedals rolling forwards", 1, 1, 0.11f, 1, 1},
        {"exactly 0.1 forwards counts as standing: reverse drives back", 0, 1, 0.1f, -1, 0},
        {"reverse from standing", 0, 1, 0, -1, 0},
        {"reverse wins over the accelerator when not rolling forwards", 1, 1, 0, -1, 0},
        {"reverse while rolling backwards", 0, 1, -3, -1, 0},
        {"accelerate from standing", 1, 0, 0, 1, 0},
        {"exactly -0.1 counts as standing: accelerator drives", 1, 0, -0.1f, 1, 0},
        {"accelerator brakes while rolling backwards", 1, 0, -0.11f, 0, 1},
        {"no pedal", 0, 0, 0, 0, 0},
        {"no pedal rolling backwards", 0, 0, -4, 0, 0},
        {"no pedal rolling forwards", 0, 0, 4, 0, 0},
        {"a pedal at exactly 0.1 is not pressed", 0.1f, 0.1f, 0, 0, 0},
    };
    VehicleInputAdapter a;
    // Steering and handbrake must come through unchanged whatever the pedals do, so they are set
    // once and checked in every row.
    a.steerInput = 0.25f;
    a.handbrakeInput = 1;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        a.forwardInput = r.forward;
        a.reverseInput = r.reverse;
        const Command c = a.command(r.speed, false);
        EXPECT_FLOAT_EQ(c.throttle, r.throttle);
        EXPECT_FLOAT_EQ(c.brake, r.brake);
        EXPECT_FLOAT_EQ(c.steering, 0.25f);
        EXPECT_FLOAT_EQ(c.handbrake, 1);
    }
}

// Here the pedals map directly, forward to throttle and reverse to brake, and speed plays no part.
// With Control held, the reverse pedal becomes negative throttle, so 0.5 gives -0.5, and the
// forward pedal and the brake drop out.
TEST(PedalMapping, WithoutContinuousForwardAndReverseTheControlKeyReverses) {
    const struct {
        const char* name;
        bool control;
        float speed;
        float throttle, brake;
    } rows[] = {
        {"plain", false, 0, 1, 0.5f},
        {"plain, whatever the speed", false, -5, 1, 0.5f},
        {"Control held", true, 0, -0.5f, 0},
        {"Control held rolling forwards", true, 5, -0.5f, 0},
    };
    VehicleInputAdapter a;
    a.continuousForwardAndReverse = false;
    a.forwardInput = 1;
    a.reverseInput = 0.5f;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const Command c = a.command(r.speed, r.control);
        EXPECT_FLOAT_EQ(c.throttle, r.throttle);
        EXPECT_FLOAT_EQ(c.brake, r.brake);
    }
}

// A bus held still (so its speed is 0) with the adapter and a wheel widget whose angle is set
// directly.
class VehicleAdapterTest : public DrivingFixture {
protected:
    VehicleAdapterTest() {
        bus = make("bus");
        physics = bus->addComponent<VehiclePhysics>();
        adapter = bus->addComponent<VehicleInputAdapter>();
        wheel = make("wheel")->addComponent<SteeringWheel>();
        // Disabled so that the wheel's own return to centre can't change the angle a test has set.
        wheel->setEnabled(false);
        adapter->steerWheel = wheel;
        if (auto* body = bus->getComponent<Rigidbody>()) {
            // Frozen and without gravity, the bus keeps a speed of 0, so the reverse pedal always
            // means driving back here and never braking.
            body->useGravity = false;
            body->setFrozen(true);
        }
        // Gives the adapter a first frame to start in before any test sets input.
        frame(0.02);
    }

    // Sets the field by name through the class info, with the value as text, so renaming
    // wheelAngle would only show up when the tests run.
    void setWheelAngle(float deg) { wheel->classInfo()->field("wheelAngle")->set(*wheel, std::to_string(deg)); }
    // One frame with exactly one physics step.
    void step() { frame(0.02); }

    GameObject* bus = nullptr;
    VehiclePhysics* physics = nullptr;
    VehicleInputAdapter* adapter = nullptr;
    SteeringWheel* wheel = nullptr;
};

TEST_F(VehicleAdapterTest, TakesTheVehiclePhysicsOfItsOwnObject) { EXPECT_EQ(adapter->target.get(), physics); }

TEST_F(VehicleAdapterTest, SteeringFollowsTheModeFlags) {
    const struct {
        const char* name;
        bool tilt, wheelFlag;
        // Tilt is 0.7 times the sensitivity of 2, which gives 1.4 and is not limited to 1. The
        // wheel gives 25 of its 50 degrees, so 0.5.
        float expected;
    } rows[] = {
        {"tilt", true, false, 1.4f},
        {"both flags: tilt wins", true, true, 1.4f},
        {"wheel", false, true, 0.5f},
        {"buttons: as the buttons wrote it", false, false, -1},
    };
    prefs->setFloat(PrefKeys::tiltsens, 2);
    input->setAcceleration({0.7f, 0, 0});
    setWheelAngle(25);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        Constants::tiltcontrol = r.tilt;
        Constants::steercontrol = r.wheelFlag;
        // Reset for each row, so the last one shows that with neither flag set the adapter leaves
        // the value alone.
        adapter->steerInput = -1;
        step();
        EXPECT_FLOAT_EQ(adapter->steerInput, r.expected);
        // The steering was computed in the previous frame; this step carries it into the physics.
        step();
        EXPECT_FLOAT_EQ(physics->steeringInput(), r.expected);
    }
}

TEST_F(VehicleAdapterTest, TiltSensitivityIsReadEveryFrame) {
    Constants::tiltcontrol = true;
    input->setAcceleration({-0.5f, 0, 0});
    prefs->setFloat(PrefKeys::tiltsens, 1);
    step();
    EXPECT_FLOAT_EQ(adapter->steerInput, -0.5f);
    // Changed between two frames with the same tilt: -0.5 becomes -1.5, so the sensitivity can't
    // have been stored at the start.
    prefs->setFloat(PrefKeys::tiltsens, 3);
    step();
    EXPECT_FLOAT_EQ(adapter->steerInput, -1.5f);
    EXPECT_GT(world.log().count("tilt controls"), 0u);
}

TEST_F(VehicleAdapterTest, WheelModeBeforeAnyChoiceReadsTheCentredWheel) {
    Constants::steercontrol = true;  // left over from an earlier level
    // A value that can't come from a centred wheel, so reading 0 proves that the wheel was used.
    adapter->steerInput = 0.7f;
    step();
    EXPECT_EQ(adapter->steerInput, 0);
}

TEST_F(VehicleAdapterTest, PedalsReachThePhysicsEveryStep) {
    adapter->forwardInput = 1;
    adapter->handbrakeInput = 1;
    step();
    EXPECT_FLOAT_EQ(physics->throttleInput(), 1);
    EXPECT_FLOAT_EQ(physics->brakeInput(), 0);
    EXPECT_FLOAT_EQ(physics->handbrakeInput(), 1);
    // With the bus standing, the reverse pedal turns into full negative throttle at the very next
    // step.
    adapter->forwardInput = 0;
    adapter->reverseInput = 1;
    step();
    EXPECT_FLOAT_EQ(physics->throttleInput(), -1);
}

// The rows run in order. When the last key is released the adapter writes 0 once, and from the
// following frame on it leaves the value to the buttons, so the two rows without keys expect
// different results.
TEST_F(VehicleAdapterTest, KeyboardSteersOnlyWhileItsKeysAreHeld) {
    const struct {
        const char* name;
        std::vector<const char*> keys;
        float expected;
    } rows[] = {
        {"Right", {"Right"}, 1},
        {"D", {"D"}, 1},
        {"Left", {"Left"}, -1},
        {"A", {"A"}, -1},
        {"Right and D together stay at full lock", {"Right", "D"}, 1},
        {"Left and Right cancel", {"Left", "Right"}, 0},
        {"released: centred once", {}, 0},
        {"then the buttons steer again", {}, 0.6f},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        for (const char* k : {"Left", "Right", "A", "D"}) input->setKey(k, false);
        for (const char* k : r.keys) input->setKey(k, true);
        // Stands for what a steering button wrote, and is set before each frame so that any change
        // comes from the keys.
        adapter->steerInput = 0.6f;
        step();
        EXPECT_FLOAT_EQ(adapter->steerInput, r.expected);
    }
}

TEST_F(VehicleAdapterTest, KeyboardLeavesTiltAlone) {
    Constants::tiltcontrol = true;
    input->setAcceleration({0.2f, 0, 0});
    prefs->setFloat(PrefKeys::tiltsens, 1);
    input->setKey("Right", true);
    // The first step computes the tilt steering and the second delivers it. A key that overruled
    // tilt would give 1 here instead of 0.2.
    step();
    step();
    EXPECT_FLOAT_EQ(physics->steeringInput(), 0.2f);
}

TEST_F(VehicleAdapterTest, ControlKeysReverseWithoutContinuousMapping) {
    adapter->continuousForwardAndReverse = false;
    adapter->forwardInput = 1;
    adapter->reverseInput = 0.5f;
    for (const char* key : {"LeftControl", "RightControl"}) {
        SCOPED_TRACE(key);
        input->setKey(key, true);
        step();
        EXPECT_FLOAT_EQ(physics->throttleInput(), -0.5f);
        // Released and checked again, so the second key is tested without the first and normal
        // driving is seen to return.
        input->setKey(key, false);
        step();
        EXPECT_FLOAT_EQ(physics->throttleInput(), 1);
    }
}

TEST_F(VehicleAdapterTest, ReturnKeyResetsTheVehicleAtTheNextPhysicsStep) {
    input->setKey("Return", true);
    frame(0.001);  // no physics step in this frame
    // The request is kept in a flag until a physics step takes it. The key is up again before that
    // step, so a short press between two steps is not lost.
    EXPECT_EQ(field(*adapter, "m_doReset"), "True");
    input->setKey("Return", false);
    step();
    EXPECT_EQ(field(*adapter, "m_doReset"), "False");
}

TEST_F(VehicleAdapterTest, WithoutATargetNothingIsDone) {
    GameObject* other = make("no physics");
    // This object has no vehicle physics, so the adapter finds no target. It must then skip
    // steering as well: the tilt would otherwise replace 0.1 with 0.9.
    auto* lone = other->addComponent<VehicleInputAdapter>();
    Constants::tiltcontrol = true;
    input->setAcceleration({0.9f, 0, 0});
    prefs->setFloat(PrefKeys::tiltsens, 1);
    lone->steerInput = 0.1f;
    step();
    EXPECT_FLOAT_EQ(lone->steerInput, 0.1f);
}

}  // namespace
}  // namespace sl::test
