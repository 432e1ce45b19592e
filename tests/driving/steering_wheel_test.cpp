/*
 * Checks how pointer events and steering keys turn an on-screen steering wheel, and how it springs
 * back. The pointer tests dispatch Down, Drag and Up straight to the wheel image's PointerEvents,
 * then read the angle, the clamped value or the image's rotation. Clockwise is positive for the
 * wheel's angle and negative for the image's z. The keyboard test goes through InputState and
 * VehicleInputAdapter instead, and compares the adapter's steering with the wheel.
 */
#include <cmath>

#include "DrivingFixture.h"
#include "driving/SteeringWheel.h"
#include "driving/VehicleInputAdapter.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehiclePhysics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiRect.h"

namespace sl::test {
namespace {

class SteeringWheelTest : public DrivingFixture {
protected:
    SteeringWheelTest() {
        GameObject* canvas = make("Canvas");
        canvas->addComponent<Canvas>();
        GameObject* img = make("wheel", canvas);
        img->setLocalPosition({-400, -150, 0});
        rect = img->addComponent<UiRect>(Vec2{200, 200});
        image = img->addComponent<Image>();
        wheel = make("SteeringWheel")->addComponent<SteeringWheel>();
        // Must be set before the frame below: the wheel's start-up in that frame needs the image
        // to attach its pointer entries, and events is fetched only afterwards.
        wheel->UI_Element = image;
        frame();
        centre = rect->screenCenter();
        events = img->getComponent<PointerEvents>();
    }

    // A point 100 px from the centre at a clock angle (degrees clockwise from straight up).
    Vec2 at(float clockDeg, float radius = 100) const {
        const float r = clockDeg * kDeg2Rad;
        // Sine goes to x and cosine to y because the angle starts at straight up: at(90) is centre
        // + (100, 0), at(0) is centre + (0, 100).
        return centre + Vec2{std::sin(r), std::cos(r)} * radius;
    }
    void send(PointerEventType type, Vec2 p) {
        PointerData d;
        d.position = p;
        events->dispatch(type, d);
    }
    void drag(std::initializer_list<Vec2> path) {
        for (Vec2 p : path) send(PointerEventType::Drag, p);
    }
    float imageZ() const {
        float z = rect->gameObject().localEulerAngles().z;
        // Maps 0..360 to -180..180, so a wheel turned 50 clockwise reads -50 rather than 310.
        return z > 180 ? z - 360 : z;
    }

    UiRect* rect = nullptr;
    Image* image = nullptr;
    SteeringWheel* wheel = nullptr;
    PointerEvents* events = nullptr;
    Vec2 centre;
};

TEST_F(SteeringWheelTest, StartAddsThePointerEntriesToTheImage) {
    ASSERT_NE(events, nullptr);
    EXPECT_TRUE(events->handles(PointerEventType::Down));
    EXPECT_TRUE(events->handles(PointerEventType::Drag));
    EXPECT_TRUE(events->handles(PointerEventType::Up));
}

// In the first row 10 to 60 already gives the full 50, and the further 60 degrees to 120 must add
// nothing. In the third, 150 to 90 is -60, held at -50.
TEST_F(SteeringWheelTest, DraggingPastTheEndStopsHoldsAtTheMaximum) {
    const struct {
        const char* name;
        float from, via, to;
        float angle;
    } rows[] = {
        {"clockwise on the right half", 10, 60, 120, 50},
        {"counter-clockwise on the left half", -10, -60, -120, -50},
        {"counter-clockwise on the right half", 150, 90, 20, -50},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        send(PointerEventType::Down, at(r.from));
        drag({at(r.via), at(r.to)});
        EXPECT_FLOAT_EQ(wheel->GetAngle(), r.angle);
        EXPECT_FLOAT_EQ(wheel->GetClampedValue(), r.angle / 50);
        send(PointerEventType::Up, at(r.to));
        frames(60);
        // The next row presses the same wheel, so any angle left over would add to its result.
        ASSERT_EQ(wheel->GetAngle(), 0);
    }
}

TEST_F(SteeringWheelTest, ReleasedWheelReturnsAtItsSpeedAndSnapsToZero) {
    const struct {
        float held;
        // From 25 the last step has only 5 degrees left of its 10, so it must stop at 0 and not
        // swing to -5.
        float afterEachFrame[3];
    } rows[] = {{30, {20, 10, 0}}, {-30, {-20, -10, 0}}, {25, {15, 5, 0}}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.held);
        send(PointerEventType::Down, at(0));
        // No Drag is sent, so the release itself has to apply the movement from 0 to the held
        // angle.
        send(PointerEventType::Up, at(r.held));
        ASSERT_NEAR(wheel->GetAngle(), r.held, 1e-3f);
        for (float expected : r.afterEachFrame) {
            frame(0.05);  // 10 degrees a frame at 200 degrees per second
            EXPECT_NEAR(wheel->GetAngle(), expected, 1e-3f);
            EXPECT_NEAR(imageZ(), -expected, 1e-2f);
        }
        EXPECT_EQ(wheel->GetAngle(), 0);
    }
}

TEST_F(SteeringWheelTest, HeldWheelStaysAndStoppedTimeHoldsTheReturn) {
    send(PointerEventType::Down, at(0));
    drag({at(40)});
    frames(30);
    EXPECT_NEAR(wheel->GetAngle(), 40, 1e-3f);
    send(PointerEventType::Up, at(40));
    world.setTimeScale(0);
    frames(30);
    EXPECT_NEAR(wheel->GetAngle(), 40, 1e-3f);
}

TEST_F(SteeringWheelTest, DeadZoneKeepsTheAngleButFollowsThePreviousAngle) {
    send(PointerEventType::Down, at(0));
    drag({at(45, 10)});  // within 20 px: no turn
    EXPECT_EQ(wheel->GetAngle(), 0);
    // The ignored drag still moved the previous angle to 45, hence 15. Measured from 0 the turn
    // would be 60, clamped to 50.
    drag({at(60)});  // from 45, not from 0
    EXPECT_NEAR(wheel->GetAngle(), 15, 1e-3f);
}

TEST_F(SteeringWheelTest, PointerStraightBelowTheCentreCountsAsTheLeftHalf) {
    send(PointerEventType::Down, at(160));
    // The offset is written out so that x is exactly the centre's, which at(180) would leave to
    // rounding. Growing from 160 to 180 counts as -20 on the left half; on the right it would be
    // +20.
    drag({centre + Vec2{0, -100}});  // angle grows from 160 to 180
    EXPECT_NEAR(wheel->GetAngle(), -20, 1e-3f);
}

// In wheel mode the keyboard turns the wheel the player sees, and the steering is what the wheel
// shows: full lock while the key is held, then the spring back, never a jump to straight ahead.
TEST_F(SteeringWheelTest, KeyboardSteeringTurnsTheWheelOnScreen) {
    if (VehicleInputAdapter::runningOnPhone()) GTEST_SKIP() << "no keyboard steering on phones";
    GameObject* bus = make("bus");
    bus->addComponent<VehiclePhysics>();
    if (auto* body = bus->getComponent<Rigidbody>()) {
        body->useGravity = false;
        body->setFrozen(true);
    }
    auto* adapter = bus->addComponent<VehicleInputAdapter>();
    adapter->steerWheel = wheel;
    Constants::steercontrol = true;
    for (const auto& [key, sign] : {std::pair{"Right", 1.0f}, std::pair{"A", -1.0f}}) {
        SCOPED_TRACE(key);
        input->setKey(key, true);
        frames(3, 0.02);
        EXPECT_NEAR(wheel->GetAngle(), 50 * sign, 1e-3f);
        EXPECT_NEAR(imageZ(), -50 * sign, 1e-2f);
        EXPECT_FLOAT_EQ(adapter->steerInput, sign);
        input->setKey(key, false);
        float last = 1;
        for (int i = 0; i < 20; ++i) {
            frame(0.02);
            // Multiplying by the sign lets both keys share the same falling bounds from 1 to 0.
            const float now = adapter->steerInput * sign;
            EXPECT_LE(now, last + 1e-4f);
            // At 200 degrees per second a 0.02 s frame returns 4 of 50 degrees, or 0.08 of
            // steering, so 0.2 leaves room for a normal step but not for a jump. The full return
            // takes 13 frames, within the 20 run here.
            EXPECT_GE(now, last - 0.2f) << "the steering springs back with the wheel, frame " << i;
            EXPECT_NEAR(adapter->steerInput, wheel->GetClampedValue(), 0.1f);
            last = now;
        }
        EXPECT_EQ(wheel->GetAngle(), 0);
        EXPECT_EQ(adapter->steerInput, 0);
    }
}

}  // namespace
}  // namespace sl::test
