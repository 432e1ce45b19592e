// Grazing the kerb in the shipped city: the bus slides on along it, the bump sounds on the
// effects channel, and the camera shakes a little and settles where its view puts it.

#include <gtest/gtest.h>

#include <cmath>

#include "LevelSceneFixture.h"
#include "content/MapLayout.h"
#include "driving/KnockFeedback.h"
#include "driving/SoundManager.h"
#include "platform/audio/AudioChannel.h"
#include "platform/physics/VehiclePhysics.h"

namespace sl::test {
namespace {

TEST_F(LevelSceneFixture, GrazingTheKerbSlidesOnWithABumpAndAShake) {
    load(kDayLevelScene, 1);
    frame();
    const auto [map, a, b, road, right] = firstRoad();
    // In the lane's outer half, heading 4 degrees towards the kerb at 40 km/h.
    const Vec3 heading = (road + right * std::tan(4 * kDeg2Rad)).normalized();
    auto* vehicle = bus()->getComponent<VehiclePhysics>();
    vehicle->placeAt(a + road * 40 + right * (map.roadWidth * 0.5f - 2.2f), heading);
    frames(10);
    bus()->getComponent<Rigidbody>()->setVelocity(bus()->forward() * (40 / 3.6f));
    auto* feel = world.findComponent<KnockFeedback>();
    ASSERT_NE(feel, nullptr);
    AudioChannel* effects = world.findComponent<SoundManager>()->source2.get();
    const int before = vehicle->knocks();
    bool shook = false, sounded = false;
    ASSERT_TRUE(runUntil(
        [&] {
            shook |= feel->offset().length() > 0.002f;
            sounded |= effects->oneShotsPlaying() > 0;
            return vehicle->knocks() > before;
        },
        int(4 / kFrame)))
        << "never met the kerb";
    const float speedAtKerb = vehicle->forwardSpeed();
    frames(int(1 / kFrame));
    for (int i = 0; i < 5; ++i) {
        frame();
        shook |= feel->offset().length() > 0.002f;
        sounded |= effects->oneShotsPlaying() > 0;
    }
    EXPECT_TRUE(sounded) << "no bump";
    EXPECT_TRUE(shook) << "no shake";
    EXPECT_GT(vehicle->forwardSpeed(), 0.6f * speedAtKerb) << "a graze took most of the speed";
    // Still on the road side of the kerb.
    const float fromCentre = dot(bus()->position() - a, right);
    EXPECT_LT(fromCentre, map.roadWidth * 0.5f - 1.2f);
    // The shake dies away and leaves the camera where its view put it.
    frames(int(1.5 / kFrame));
    EXPECT_EQ(feel->offset().length(), 0.0f);
}

}  // namespace
}  // namespace sl::test
