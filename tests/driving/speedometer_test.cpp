/*
 * Gives a rigid body a velocity, runs one frame and checks the speed text and the needle's
 * rotation. Both come from the length of the velocity vector times 3.6, so direction and sign
 * don't matter.
 */
#include "DrivingFixture.h"
#include "driving/SpeedoMeterWorking.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sl::test {
namespace {

class SpeedometerTest : public DrivingFixture {
protected:
    SpeedometerTest() {
        GameObject* bus = make("bus");
        body = bus->addComponent<Rigidbody>();
        // Without gravity or sleeping, the body keeps the velocity it was given through the frame.
        body->useGravity = false;
        body->canSleep = false;
        meter = bus->addComponent<SpeedoMeterWorking>();
        needle = make("needle")->addComponent<Image>();
        label = make("speed")->addComponent<Text>();
        meter->needleSprite = needle;
        meter->sppedText = label;
    }
    Rigidbody* body = nullptr;
    SpeedoMeterWorking* meter = nullptr;
    Image* needle = nullptr;
    Text* label = nullptr;
};

TEST_F(SpeedometerTest, ShowsWholeKilometresPerHourOfTheVelocitysLength) {
    const struct {
        const char* name;
        Vec3 velocity;
        const char* shown;
        // Degrees of needle turn, one per km/h. The needle keeps the fraction that the text drops:
        // 59.9 shows as 59 but turns 59.9. For {3, 0, 4} the length is 5, giving 18.
        float needle;
    } rows[] = {
        {"standing", {0, 0, 0}, "0", 0},
        {"forwards", {0, 0, 10}, "36", 36},
        {"reversing shows a positive speed", {0, 0, -5}, "18", 18},
        {"59.9 km/h is truncated", {0, 0, 59.9f / 3.6f}, "59", 59.9f},
        {"sideways and up count too", {3, 0, 4}, "18", 18},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        body->setVelocity(r.velocity);
        frame();
        EXPECT_EQ(label->text, r.shown);
        float z = needle->gameObject().localEulerAngles().z;
        // Euler angles can be read back as 0 to 360, so a turn of -36 arrives as 324 and is
        // brought back here.
        if (z > 180) z -= 360;
        EXPECT_NEAR(z, -r.needle, 0.01f);
    }
}

}  // namespace
}  // namespace sl::test
