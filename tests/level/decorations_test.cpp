// The level's small props: the blinking parking marker, the spinning coin and the spinning wheel,
// running and paused.

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "level/ParkingAnimScript.h"
#include "level/RotateCoin.h"
#include "level/rotateTyres.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace sl {
namespace {

constexpr double kFrame = 0.1;  // five frames per marker step

class DecorationsTest : public ::testing::Test {
protected:
    DecorationsTest() {
        marker = world.createObject("ParkingMarker");
        for (int i = 0; i < 3; ++i) world.createObject("segment", marker);
        marker->addComponent<ParkingAnimScript>();
        coin = world.createObject("Coin");
        coin->addComponent<RotateCoin>()->rotationvalue = 3;
        wheel = world.createObject("Wheel");
        wheel->addComponent<rotateTyres>();
    }

    std::array<bool, 3> lit() const {
        return {marker->child(0)->activeSelf(), marker->child(1)->activeSelf(), marker->child(2)->activeSelf()};
    }
    // Which segment is dark; -1 when none or several are.
    int dark() const {
        auto l = lit();
        int d = -1, n = 0;
        for (int i = 0; i < 3; ++i)
            if (!l[i]) d = i, ++n;
        return n == 1 ? d : -1;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.runFrame(kFrame);
    }
    // Degrees turned about the object's own axis since the start (the rotation is about one axis).
    static float turned(const GameObject* o, Vec3 axis) {
        Quat q = o->localRotation();
        float s = q.x * axis.x + q.y * axis.y + q.z * axis.z;
        return 2.0f * std::atan2(s, q.w) * kRad2Deg;
    }

    // An angle difference brought into (-180, 180].
    static float wrap(float d) {
        while (d > 180) d -= 360;
        while (d <= -180) d += 360;
        return d;
    }

    World world;
    GameObject* marker = nullptr;
    GameObject* coin = nullptr;
    GameObject* wheel = nullptr;
};

TEST_F(DecorationsTest, MarkerDarkSegmentRuns0121WithATwoSecondPeriod) {
    const int want[] = {0, 1, 2, 1, 0, 1, 2, 1, 0};
    world.runFrame(kFrame);  // first frame: step 1
    for (int step = 0; step < 9; ++step) {
        EXPECT_EQ(dark(), want[step]) << "step " << step;
        frames(5);
    }
}

TEST_F(DecorationsTest, AtTimeScaleZeroMarkerAndCoinHoldAndTheWheelTurns) {
    frames(8);  // into step 2
    const int darkBefore = dark();
    const float coinBefore = turned(coin, Vec3::forward());
    world.setTimeScale(0);
    for (int i = 0; i < 30; ++i) {
        const float wheelBefore = turned(wheel, Vec3::right());
        world.runFrame(kFrame);
        EXPECT_NEAR(wrap(turned(wheel, Vec3::right()) - wheelBefore), 50.0f, 1e-2f);
    }
    EXPECT_EQ(dark(), darkBefore);
    EXPECT_FLOAT_EQ(turned(coin, Vec3::forward()), coinBefore);
}

TEST_F(DecorationsTest, SpinnersStepAFixedAmountPerFrame) {
    world.runFrame(kFrame);
    const float coin0 = turned(coin, Vec3::forward());
    const float wheel0 = turned(wheel, Vec3::right());
    world.runFrame(0.5);  // a long frame turns no further than a short one
    EXPECT_NEAR(turned(coin, Vec3::forward()) - coin0, 3.0f, 1e-3f);
    EXPECT_NEAR(turned(wheel, Vec3::right()) - wheel0, 50.0f, 1e-3f);
    world.setTimeScale(2);
    world.runFrame(kFrame);
    EXPECT_NEAR(turned(coin, Vec3::forward()) - coin0, 9.0f, 1e-3f);
}

TEST_F(DecorationsTest, MarkerStopsWhenDeactivatedAndDoesNotRestartOnReactivation) {
    frames(3);
    marker->setActive(false);
    marker->setActive(true);
    const auto before = lit();
    frames(40);
    EXPECT_EQ(lit(), before);
}

}  // namespace
}  // namespace sl
