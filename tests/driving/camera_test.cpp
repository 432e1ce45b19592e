/*
 * Sets up a bus and cameras by hand and checks which view is shown and where the camera ends up.
 * CameraController chooses the view: it either switches on the camera mounted at child 1 or hands
 * SmoothFollow1 another child as target, with a distance and a height. SmoothFollow1 then moves
 * the main camera frame by frame, so tests of its position run frames until it settles before they
 * measure. The map tests stand apart: they open and close MapManager's map and check the objects
 * it switches and the world's time scale.
 */
#include <algorithm>
#include <cmath>

#include "DrivingFixture.h"
#include "driving/CameraController.h"
#include "driving/MapManager.h"
#include "driving/SmoothFollow1.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Camera.h"

namespace sl::test {
namespace {

// A bus with its six camera positions (child 1 the mounted camera, inactive) and the follow
// camera on the main camera object.
class CameraTest : public DrivingFixture {
protected:
    // The children are made in index order because views are told apart by child number. The
    // follower is assigned before SetDefaultCam, which sets its target.
    CameraTest() {
        bus = make("bus");
        GameObject* campos = make("campos", bus);
        for (int i = 0; i < 6; ++i) pos[i] = make("pos" + std::to_string(i), campos, i != 1);
        pos[1]->addComponent<Camera>();
        mainCamera = make("Main Camera");
        mainCamera->addComponent<Camera>();
        follow = mainCamera->addComponent<SmoothFollow1>();
        controller = make("CameraController")->addComponent<CameraController>();
        controller->smooth = follow;
        controller->SetDefaultCam(bus);
    }

    // Both halves count: the mounted camera is on and the main camera object is off, so the two
    // are not in use together.
    bool mountedInUse() const { return pos[1]->activeSelf() && !mainCamera->activeSelf(); }

    // Checks the follower's settings, not where the camera stands, so no frames need to run first.
    void expectFollowing(int child, float distance, float height) {
        EXPECT_FALSE(pos[1]->activeSelf());
        EXPECT_TRUE(mainCamera->activeSelf());
        EXPECT_EQ(follow->target.get(), pos[child]);
        EXPECT_FLOAT_EQ(follow->distance, distance);
        EXPECT_FLOAT_EQ(follow->height, height);
    }

    GameObject* bus = nullptr;
    GameObject* pos[6] = {};
    GameObject* mainCamera = nullptr;
    SmoothFollow1* follow = nullptr;
    CameraController* controller = nullptr;
};

// The constructor has already called SetDefaultCam. Height 2 belongs to this default; the views
// reached by the button use 3.
TEST_F(CameraTest, SetDefaultCamFollowsPositionZeroCloseAndLow) { expectFollowing(0, 7, 2); }

TEST_F(CameraTest, CameraButtonCyclesThroughAllSixViews) {
    // Eight clicks from view 0: the run wraps from 5 to 0 and then enters and leaves the mounted
    // view a second time.
    for (int view : {1, 2, 3, 4, 5, 0, 1, 2}) {
        SCOPED_TRACE(view);
        controller->CamBtnClick();
        EXPECT_EQ(field(*controller, "camnum"), std::to_string(view));
        if (view == 1) {
            EXPECT_TRUE(mountedInUse());
            EXPECT_EQ(Camera::current(world)->gameObject().name(), "pos1");
        } else {
            expectFollowing(view, 7, 3);
            EXPECT_EQ(Camera::current(world)->gameObject().name(), "Main Camera");
        }
    }
}

TEST_F(CameraTest, SetDefaultCamInViewOneKeepsTheMountedCamera) {
    controller->CamBtnClick();
    ASSERT_TRUE(mountedInUse());
    controller->SetDefaultCam(bus);
    EXPECT_TRUE(mountedInUse());
    // The follower is reset underneath even though the main camera object is off, so its target is
    // position 0 while the mounted view stays up.
    EXPECT_EQ(follow->target.get(), pos[0]);
    EXPECT_FLOAT_EQ(follow->height, 2);
}

TEST_F(CameraTest, DoorViewAndResetReturnToTheChosenView) {
    for (int clicks : {1, 3}) {
        SCOPED_TRACE(clicks);
        // Clicks until the number matches instead of a fixed count, since the second pass starts
        // from whatever view the first one left.
        controller->SetDefaultCam(bus);
        while (field(*controller, "camnum") != std::to_string(clicks)) controller->CamBtnClick();
        controller->SetDoorCam();
        expectFollowing(5, 10, 3);
        // The door view moved the follower to child 5 at distance 10. The reset must bring back
        // the chosen view in full: the mounted camera for 1, child 3 at distance 7 for 3.
        controller->ResetCamPosition();
        EXPECT_EQ(field(*controller, "camnum"), std::to_string(clicks));
        if (clicks == 1)
            EXPECT_TRUE(mountedInUse());
        else
            expectFollowing(3, 7, 3);
    }
}

TEST_F(CameraTest, TurningViewFollowsPositionFourAndTurnsPositionZeroInGameTime) {
    controller->CamBtnClick();  // the mounted camera
    controller->RotateCam(bus);
    expectFollowing(4, 7, 3);
    EXPECT_EQ(field(*controller, "rotatecam"), "True");
    frames(31);  // the delayed start, then half a second of turning
    // 35 degrees a second over 30 frames of 1/60 s gives 17.5 degrees. One frame turns about 0.58,
    // so the tolerance of 0.5 catches a turn that is a whole frame early or late.
    EXPECT_NEAR(pos[0]->eulerAngles().y, 35 * 30 / 60.0f, 0.5f);
    // At time scale 0 frames still run but game time stands still, so the angle must not move at
    // all.
    world.setTimeScale(0);
    const float held = pos[0]->eulerAngles().y;
    frames(10);
    EXPECT_FLOAT_EQ(pos[0]->eulerAngles().y, held);
    // Back to the chosen view: position 0 is behind the bus again.
    controller->ResetCamPosition();
    EXPECT_TRUE(mountedInUse());
    EXPECT_NEAR(pos[0]->eulerAngles().y, 0, 1e-3f);
}

TEST_F(CameraTest, FollowCameraSettlesBehindAndAboveTheTarget) {
    follow->distance = 10;
    follow->height = 4;
    bus->setPosition({20, 0, 5});
    bus->setEulerAngles({0, 90, 0});
    frames(300);
    const Vec3 p = mainCamera->position();
    // Turned 90 degrees, the bus faces +x, so 10 m behind x = 20 is x = 10, with y at the height
    // of 4 and z unchanged.
    EXPECT_NEAR(p.x, 10, 0.05f);
    EXPECT_NEAR(p.y, 4, 0.05f);
    EXPECT_NEAR(p.z, 5, 0.05f);
    // From 10 m back and 4 m up the view dips about 22 degrees, which puts the forward vector's x
    // near 0.93, just over the bound.
    EXPECT_GT(dot(mainCamera->forward(), Vec3{1, 0, 0}), 0.9f);
}

TEST(FollowYaw, DampedAlongTheShorterArcAndHeldWithinTheLag) {
    const struct {
        const char* what;
        float yaw, wanted, rate, maxLag, expected;
    } rows[] = {
        {"a third of the way at rate 20 over 1/60 s", 0, 30, 20, -1, 10},
        {"across north the short way", 350, 10, 30, -1, 360},
        {"a swing held to the lag", 0, 90, 3, 12, 78},
        {"held the other way", 0, -90, 3, 12, -78},
        {"not held when the lag is off", 0, 90, 3, -1, 4.5f},
        {"within the lag: only damped", 0, 6, 3, 12, 0.3f},
    };
    // Each step covers rate times dt of the shorter arc. At rate 3 that is 0.05, so 0 towards 90
    // gives 4.5; a lag limit of 12 then lifts it to 90 - 12 = 78. Towards 6 the step is 0.3 and
    // the 5.7 left is inside the limit. A maxLag of -1 switches the limit off.
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        const float got = SmoothFollow1::followYaw(r.yaw, r.wanted, r.rate, 1.0f / 60, r.maxLag);
        EXPECT_NEAR(std::fmod(got - r.expected + 720, 360.0f), 0, 1e-3f) << got;
    }
}

// A bus in a steady turn at town speed: the chase view keeps its heading within a few degrees,
// where a fixed rate of 3 per second trailed it by a quarter of the turn rate, 13 degrees here.
TEST_F(CameraTest, FollowCameraKeepsUpWithTheHeadingAtSpeed) {
    const float speed = 14, turnRate = 40;  // m/s, degrees per second
    float yaw = 0, worst = 0;
    Vec3 at{0, 0, 0};
    // Ten seconds turn the bus through 400 degrees, so the heading also crosses north once.
    for (int i = 0; i < 600; ++i) {
        yaw += turnRate / 60;
        at = at + Quat::euler(0, yaw, 0) * Vec3::forward() * (speed / 60);
        bus->setPosition(at);
        bus->setEulerAngles({0, yaw, 0});
        frame();
        // The first two seconds are left out, while the camera catches up from rest.
        if (i > 120) {
            // The bus's yaw grows past 360, so the difference is folded into -180 to 180 before it
            // is compared.
            const float lag = std::abs(std::remainder(mainCamera->eulerAngles().y - yaw, 360.0f));
            worst = std::max(worst, lag);
        }
    }
    EXPECT_LT(worst, 4) << "the camera trails the heading";
}

// A wall between the bus and where the camera would stand pulls the camera in front of it; a
// trigger volume, a passing car or a lamp post does not; with the wall gone the camera eases back
// out.
TEST_F(CameraTest, FollowCameraPullsInFrontOfWallsOnly) {
    follow->distance = 10;
    // With no height the camera sits level with the bus, and the line between them runs along z at
    // y = 1, through the middle of each box.
    follow->height = 0;
    bus->setPosition({0, 1, 0});
    frames(120);
    ASSERT_NEAR(mainCamera->position().z, -10, 0.05f);
    auto box = [&](const char* name, float z) {
        GameObject* o = make(name);
        o->setPosition({0, 1, z});
        // The boxes are 1 m deep, so the face towards the bus is half a metre nearer than z: -5.5
        // for the wall at -6.
        o->addComponent<BoxCollider>()->size = {6, 4, 1};
        return o;
    };
    GameObject* trigger = box("bay marker", -3);
    trigger->getComponent<BoxCollider>()->isTrigger = true;
    GameObject* car = box("car", -4);
    // The rigidbody is what makes this box a vehicle and not a wall; frozen and without gravity,
    // it stays in the line of sight.
    auto* body = car->addComponent<Rigidbody>();
    body->useGravity = false;
    body->setFrozen(true);
    GameObject* post = box("lamp post", -4.5f);
    post->getComponent<BoxCollider>()->size = {0.2f, 5, 0.2f};
    frames(2);
    EXPECT_NEAR(mainCamera->position().z, -10, 0.05f) << "triggers, cars and posts leave it where it is";
    GameObject* wall = box("wall", -6);
    // A single frame, because the camera must jump in front of a wall and not ease through it.
    frame();
    const float z = mainCamera->position().z;
    EXPECT_GT(z, -5.5f) << "at once in front of the wall's face at -5.5";
    EXPECT_LT(z, -4.5f) << "and no nearer than it needs";
    EXPECT_GT(dot(mainCamera->forward(), Vec3{0, 0, 1}), 0.99f) << "still looking at the bus";
    world.destroy(wall);
    frame();
    // One frame after the wall goes, the camera may have started out but must not be back near
    // -10; four more seconds bring it there.
    EXPECT_LT(mainCamera->position().z, z + 0.01f);
    EXPECT_GT(mainCamera->position().z, -9) << "eases out, does not jump";
    frames(240);
    EXPECT_NEAR(mainCamera->position().z, -10, 0.05f);
}

// A post or a signal's arm is seen past where it stands between the bus and the camera, but not
// right in front of the lens, where it would fill the view: there the camera comes in before it.
TEST_F(CameraTest, FollowCameraComesInFrontOfAPoleAtTheLens) {
    follow->distance = 10;
    follow->height = 0;
    bus->setPosition({0, 1, 0});
    frames(120);
    ASSERT_NEAR(mainCamera->position().z, -10, 0.05f);
    const struct {
        const char* what;
        float z;
        int axis;  // the capsule's: 1 a post standing, 0 an arm across the view
        bool comesIn;
    } cases[] = {
        {"a post half-way", -4.5f, 1, false},
        {"a post at the lens", -9.0f, 1, true},
        {"an arm at the lens", -8.5f, 0, true},
    };
    // The camera rests at -10, so the poles at -9 and -8.5 are 1 and 1.5 m from the lens and the
    // one at -4.5 is 5.5 m away. For the post at -9 the camera must end between -8.87, the near
    // side of its 0.13 m radius, and -8.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* pole = make(c.what);
        pole->setPosition({0, 1, c.z});
        auto* capsule = pole->addComponent<CapsuleCollider>();
        capsule->radius = 0.13f;
        capsule->height = 6;
        capsule->direction = c.axis;
        frames(2);
        const float z = mainCamera->position().z;
        if (c.comesIn) {
            EXPECT_GT(z, c.z + 0.13f) << "behind the pole";
            EXPECT_LT(z, c.z + 1.0f) << "and no nearer than it needs";
        } else {
            EXPECT_NEAR(z, -10, 0.05f);
        }
        world.destroy(pole);
        // Four seconds to ease back out, so each case starts from the same rest position.
        frames(240);
        ASSERT_NEAR(mainCamera->position().z, -10, 0.05f);
    }
}

TEST_F(CameraTest, CamBtnCyclesTheSwitchViewsAndWraps) {
    follow->cameraSwitchView = {pos[2], pos[3]};
    // The first press already moves on to the second entry, and the next one wraps to the first.
    // The flag must be down again after one frame, so that a press counts once.
    for (GameObject* expected : {pos[3], pos[2], pos[3]}) {
        follow->CamBtn();
        frame();
        EXPECT_EQ(follow->target.get(), expected);
        EXPECT_FALSE(follow->cameraSwitch);
    }
}

class MapTest : public DrivingFixture {
protected:
    // Starts in the closed state: the map camera and its cancel button are off, the normal view's
    // objects on.
    MapTest() {
        map = make("Map")->addComponent<MapManager>();
        map->mapCamera = make("mapCamera", nullptr, false);
        map->MainCamera = make("Main Camera");
        map->MiniMapCanvas = make("MiniMapCanvas");
        map->CancelBtn = make("CancelBtn", nullptr, false);
        map->mainCanvas = make("Canvas");
    }
    void expectOpen(bool open) {
        EXPECT_EQ(map->mapCamera->activeSelf(), open);
        EXPECT_EQ(map->CancelBtn->activeSelf(), open);
        EXPECT_EQ(map->MainCamera->activeSelf(), !open);
        EXPECT_EQ(map->MiniMapCanvas->activeSelf(), !open);
        EXPECT_EQ(map->mainCanvas->activeSelf(), !open);
    }
    MapManager* map = nullptr;
};

TEST_F(MapTest, OpeningFreezesTimeAndClosingAlwaysRestoresNormalSpeed) {
    // Starting at speed 3 shows that closing sets the scale to 1 and does not bring back the
    // earlier value.
    for (float before : {1.0f, 3.0f}) {
        SCOPED_TRACE(before);
        world.setTimeScale(before);
        map->zoom();
        expectOpen(true);
        EXPECT_EQ(world.time().timeScale, 0);
        const double t = world.time().gameTime;
        frames(5);
        // Exact equality holds because frames at time scale 0 add nothing to game time.
        EXPECT_EQ(world.time().gameTime, t);
        map->Cancle();
        expectOpen(false);
        EXPECT_EQ(world.time().timeScale, 1);
    }
}

}  // namespace
}  // namespace sl::test
