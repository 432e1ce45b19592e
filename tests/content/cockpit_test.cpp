// The cockpit view's dashboard: there only in that view, its wheel and needle following the bus.

#include <cmath>

#include "LevelSceneFixture.h"
#include "driving/CameraController.h"
#include "driving/Dashboard.h"
#include "driving/VehicleInputAdapter.h"
#include "level/Constants.h"
#include "level/SceneIndex.h"
#include "platform/physics/VehiclePhysics.h"

namespace sl::test {
namespace {

// Loads the day level, steps the camera button into the seat view and out again, and between the
// two presses steers the bus and reads the dashboard. The wheel is compared only after frames have
// run with the steering held, while the needle is asked directly for the angle of a given speed.
class CockpitTest : public LevelSceneFixture {};

TEST_F(CockpitTest, DashboardShowsOnlyFromTheSeatAndFollowsTheBus) {
    load(kDayLevelScene, 1);
    frames(2);
    GameObject* b = bus();
    ASSERT_TRUE(b);
    GameObject* cockpit = b->find("campos")->find("DriverSeat")->find("Cockpit");
    ASSERT_TRUE(cockpit);
    auto* dash = cockpit->getComponent<Dashboard>();
    ASSERT_TRUE(dash);
    EXPECT_EQ(dash->vehicle.get(), b->getComponent<VehiclePhysics>());
    EXPECT_FALSE(cockpit->activeInHierarchy()) << "the chase view does not draw it";

    auto* cams = world.findComponents<CameraController>().front();
    cams->CamBtnClick();
    EXPECT_TRUE(cockpit->activeInHierarchy()) << "view 1 is the seat";

    Constants::tiltcontrol = Constants::steercontrol = false;
    auto* adapter = b->getComponent<VehicleInputAdapter>();
    adapter->steerInput = 1;
    frames(3);
    // Turned clockwise as the driver looks at it: a negative turn about the column.
    const Quat expected = Quat::euler(0, 0, -dash->wheelTurn);
    // The dot product of the two turned up vectors is the cosine of the angle between them, so
    // 0.99 lets the wheel be about 8 degrees off.
    EXPECT_GT(dot(dash->wheel->localRotation() * Vec3::up(), expected * Vec3::up()), 0.99f);
    EXPECT_NEAR(dash->needleAngle(0), 120, 1e-3f);
    EXPECT_NEAR(dash->needleAngle(50), 0, 1e-3f) << "50 km/h straight up";
    EXPECT_NEAR(dash->needleAngle(-50), 0, 1e-3f) << "reversing reads the speed";
    // From 120 at rest to 0 at 50 km/h is 2.4 degrees per km/h; unclamped, an even scale would put
    // 400 at -840.
    EXPECT_NEAR(dash->needleAngle(400), -120, 1e-3f) << "held at the end stop";
    cams->CamBtnClick();
    EXPECT_FALSE(cockpit->activeInHierarchy());
}

}  // namespace
}  // namespace sl::test
