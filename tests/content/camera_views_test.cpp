// The camera views of the shipped level: none of them stands inside the city, wherever the bus
// stops; and the cockpit view's dashboard, there only in that view, following the bus.

#include <cmath>
#include <string>

#include "LevelSceneFixture.h"
#include "driving/CameraController.h"
#include "driving/Dashboard.h"
#include "driving/RouteGuide.h"
#include "driving/SmoothFollow1.h"
#include "driving/VehicleInputAdapter.h"
#include "level/Constants.h"
#include "level/SceneIndex.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/VehiclePhysics.h"
#include "platform/services/Services.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace sl::test {
namespace {

class CameraViewsTest : public LevelSceneFixture {};

// Whether `p` lies inside (or within `margin` of) a solid box that moves with nothing: the
// buildings, walls and street furniture a camera must never see from within.
std::string insideTheCity(World& world, Vec3 p, float margin) {
    for (BoxCollider* box : world.findComponents<BoxCollider>()) {
        if (box->isTrigger || box->attachedRigidbody()) continue;
        const Vec3 local = box->gameObject().inverseTransformPoint(p) - box->center;
        const Vec3 half = box->size * 0.5f;
        if (std::abs(local.x) < half.x + margin && std::abs(local.y) < half.y + margin &&
            std::abs(local.z) < half.z + margin)
            return box->gameObject().path();
    }
    return {};
}

// Each follow view of the camera button, and the door view, leaves the camera in the open:
// with the bus in every candidate bay, and at every junction half-way through a turn, where the
// corner buildings stand right behind it.
TEST_F(CameraViewsTest, NoViewStandsInsideABuildingAnywhereTheBusGoes) {
    load(kDayLevelScene, 1);
    frames(2);
    auto* cams = world.findComponents<CameraController>().front();
    auto* follow = world.findComponents<SmoothFollow1>().front();
    const RoadGraph& graph = world.findComponents<RouteGuide>().front()->graph;
    GameObject* eye = &follow->gameObject();
    GameObject* b = bus();
    ASSERT_TRUE(stopContainer());
    auto rest = [&](Vec3 at, Quat rotation) {
        b->setPosition(at + Vec3{0, 0.1f, 0});
        b->setRotation(rotation);
        if (auto* rb = b->getComponent<Rigidbody>()) {
            rb->setVelocity({});
            rb->setAngularVelocity({});
        }
    };
    int checked = 0;
    auto everyView = [&](const std::string& where) {
        for (int view = 0; view < 6; ++view) {
            cams->CamBtnClick();
            if (!eye->activeInHierarchy()) continue;  // the seat camera rides inside the bus
            frames(40);
            const std::string in = insideTheCity(world, eye->position(), 0.1f);
            EXPECT_TRUE(in.empty()) << "view " << (view + 1) % 6 << " " << where << " stands in " << in;
            ++checked;
        }
    };
    for (GameObject* stop : stopContainer()->children()) {
        rest(stop->position(), stop->rotation());
        everyView("at " + stop->name());
        cams->SetDoorCam();
        frames(60);
        const std::string in = insideTheCity(world, eye->position(), 0.1f);
        EXPECT_TRUE(in.empty()) << "the door view at " << stop->name() << " stands in " << in;
        cams->ResetCamPosition();
    }
    for (const RoadGraph::Link& l : graph.links) {
        const Vec3 a = graph.nodes[size_t(l.from)], d = graph.nodes[size_t(l.to)] - a;
        const float yaw = std::atan2(d.x, d.z) * kRad2Deg;
        for (float turn : {-45.0f, 45.0f}) {
            rest(a, Quat::euler(0, yaw + turn, 0));
            everyView("turning at node " + std::to_string(l.from) + " towards " + std::to_string(l.to));
        }
    }
    EXPECT_GT(checked, 0);
}

// The driving hint shown as the level starts stands clear of the road the chase view shows ahead
// of the bus, by day and by night: a new player reads it while setting off.
TEST_F(CameraViewsTest, TheDrivingHintLeavesTheRoadAheadInSight) {
    for (int scene : {kDayLevelScene, kNightLevelScene}) {
        SCOPED_TRACE(scene == kDayLevelScene ? "day" : "night");
        load(scene, 1);
        frames(2);
        GameObject* panel = world.findPath("LevelCanvas/HintPanel");
        ASSERT_TRUE(panel);
        panel->getComponentInChildren<Text>(true)->text = "Follow the blue route on the map to the yellow beacon.";
        frames(60);
        ASSERT_TRUE(panel->activeInHierarchy());
        const auto rect = interfaceRect(world, *panel->getComponent<UiRect>());
        const Camera* cam = Camera::current(world);
        ASSERT_TRUE(cam && cam->perspective);
        const GameObject& eye = cam->gameObject();
        const Vec2 screen = Canvas::screenSize(world);
        const float tanV = std::tan(cam->fieldOfView * 0.5f * kDeg2Rad), tanH = tanV * screen.x / screen.y;
        const MapLayout map = MapLayout::load(MapLayout::defaultPath());
        GameObject* b = bus();
        const Vec3 ahead = b->forward(), across = cross(Vec3::up(), ahead);
        int covered = 0, seen = 0;
        for (float along = 8; along <= 120; along += 4)
            for (float side = -1; side <= 1.01f; side += 0.25f) {
                const Vec3 p = b->position() + ahead * along + across * (side * map.roadWidth * 0.5f);
                const Vec3 local = eye.rotation().inverse() * (Vec3{p.x, 0.05f, p.z} - eye.position());
                if (local.z <= 0) continue;
                // In reference pixels, y down from the top left, as the rectangle is.
                const float x = Canvas::kReferenceWidth * 0.5f * (1 + local.x / local.z / tanH);
                const float y = Canvas::kReferenceHeight * 0.5f * (1 - local.y / local.z / tanV);
                if (x < 0 || x > Canvas::kReferenceWidth || y < 0 || y > Canvas::kReferenceHeight) continue;
                ++seen;
                if (x > rect[0] && x < rect[0] + rect[2] && y > rect[1] && y < rect[1] + rect[3]) ++covered;
            }
        EXPECT_GT(seen, 100);
        EXPECT_EQ(covered, 0) << "the hint hides the road ahead";
    }
}

TEST_F(CameraViewsTest, DashboardShowsOnlyFromTheSeatAndFollowsTheBus) {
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
    EXPECT_GT(dot(dash->wheel->localRotation() * Vec3::up(), expected * Vec3::up()), 0.99f);
    EXPECT_NEAR(dash->needleAngle(0), 120, 1e-3f);
    EXPECT_NEAR(dash->needleAngle(50), 0, 1e-3f) << "50 km/h straight up";
    EXPECT_NEAR(dash->needleAngle(-50), 0, 1e-3f) << "reversing reads the speed";
    EXPECT_NEAR(dash->needleAngle(400), -120, 1e-3f) << "held at the end stop";
    cams->CamBtnClick();
    EXPECT_FALSE(cockpit->activeInHierarchy());
}

}  // namespace
}  // namespace sl::test
