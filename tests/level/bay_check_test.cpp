// The parking bay check on a bus that carries it: four markers held while the bar runs, the level
// completed 1.5 s later, traffic held while touched, and "over" failing the level.

#include <gtest/gtest.h>

#include "driving/CameraController.h"
#include "driving/GameControler.h"
#include "driving/SmoothFollow1.h"
#include "driving/VehicleInputAdapter.h"
#include "level/GameCompleteScript.h"
#include "level/LevelManager.h"
#include "level/PrefKeys.h"
#include "level/checkparking.h"
#include "platform/movers/NavAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/EngineSound.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehiclePhysics.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Image.h"
#include "support/LevelFixture.h"

namespace sl::test {
namespace {

// Centre of the four markers; placing the bus here puts it on all of them at once.
const Vec3 kBay{0, 0, 150};

// Adds checkparking to the first bus by hand and wires it to the level fixture's objects, with a
// bar and four markers of its own. Tests then place the bus, or move markers and cars against it,
// and step frames to let contacts and the bar advance.
class BayCheck : public LevelFixture {
protected:
    void SetUp() override {
        GameObject* b = buses[0];
        GameObject* seated = world.createObject("Passenger", b);
        // They start inactive so that the completion step can be seen to switch them on.
        for (int i = 0; i < 2; ++i) world.createObject("seated", seated)->setActive(false);
        bar = world.createObject("BayBar", canvas)->addComponent<Image>();
        bar->setFillAmount(0);
        check = b->addComponent<checkparking>();
        check->parkingbar = bar;
        check->controls = controls;
        check->gamecond = result;
        check->campos = camera;
        check->controllers = controller;

        // The corners run round the bay, two at z +5 and two at z -5. Index i ties together
        // markers[i], the tag park(i+1) and flag(i), so the order must stay the same in all three.
        const Vec3 corners[4] = {{-1, 1, 5}, {1, 1, 5}, {1, 1, -5}, {-1, 1, -5}};
        for (int i = 0; i < 4; ++i) {
            GameObject* m = world.createObject("bay" + std::to_string(i + 1));
            m->setTag("park" + std::to_string(i + 1));
            m->setPosition(kBay + corners[i]);
            auto* box = m->addComponent<BoxCollider>();
            box->size = {0.6f, 2, 0.6f};
            box->isTrigger = true;
            markers.push_back(m);
        }
        prefs->setInt(PrefKeys::levelno, 1);
        // Comes last, so the check has its references and the markers exist when the level starts.
        start();
    }

    bool flag(int i) const {
        const bool* f[] = {&check->park1, &check->park2, &check->park3, &check->park4};
        return *f[i];
    }

    // The box is a trigger, so a car can overlap the bus without pushing it. The speed set here is
    // what the check zeroes on touch and replaces when the car leaves.
    GameObject* trafficCar(const std::string& name, float speed, Vec3 at) {
        GameObject* car = world.createObject(name);
        car->setTag("trafic");
        car->setPosition(at);
        auto* box = car->addComponent<BoxCollider>();
        box->size = {2, 1.5f, 4};
        box->center = {0, 0.75f, 0};
        box->isTrigger = true;
        car->addComponent<NavAgent>()->speed = speed;
        return car;
    }

    checkparking* check = nullptr;
    Image* bar = nullptr;
    std::vector<GameObject*> markers;
};

TEST_F(BayCheck, ThreeMarkersDoNotFillAndTheFourthStartsTheBar) {
    markers[3]->setActive(false);
    placeBus(kBay);
    frames(10);
    EXPECT_TRUE(flag(0) && flag(1) && flag(2));
    EXPECT_FALSE(flag(3));
    EXPECT_FALSE(check->parkingcomplete);
    EXPECT_EQ(bar->fillAmount(), 0.0f);

    markers[3]->setActive(true);
    frame();  // the contact begins: the marker counts from its first stay report on
    EXPECT_FALSE(check->parkingcomplete);
    frame();
    EXPECT_TRUE(check->done);
    EXPECT_TRUE(check->parkingcomplete);
    // The bar takes its first step of 0.05 in the same frame that sets parkingcomplete.
    EXPECT_NEAR(bar->fillAmount(), 0.05f, 1e-6f);
}

TEST_F(BayCheck, TwentyStepsReachExactlyOneAndTheLevelCompletesOneAndAHalfSecondsLater) {
    placeBus(kBay);
    ASSERT_TRUE(runUntil([&] { return check->parkingcomplete; }, 10));
    // The frame that set parkingcomplete already made step one, so 18 more make 19 and leave the
    // bar near 0.95. The next frame makes the twentieth step, and the completion work waits for
    // the frame after that, which is why the controls are still active at a full bar.
    frames(18);  // 19 steps
    EXPECT_LT(bar->fillAmount(), 1.0f);
    frame();
    EXPECT_EQ(bar->fillAmount(), 1.0f);
    EXPECT_TRUE(controls->activeSelf());
    frame();

    EXPECT_FALSE(check->parkingcomplete);
    EXPECT_EQ(bar->fillAmount(), 0.0f);
    for (GameObject* seated : bus()->find("Passenger")->children()) EXPECT_TRUE(seated->activeSelf());
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_TRUE(bus()->getComponent<VehiclePhysics>()->paused);
    EXPECT_FALSE(bus()->getComponent<EngineSound>()->enabled());
    EXPECT_EQ(bus()->getComponent<VehicleInputAdapter>()->handbrakeInput, 1.0f);
    EXPECT_TRUE(bus()->find("backlights")->activeSelf());
    EXPECT_EQ(follow->target.get(), bus()->find("campos")->child(4));

    const double completedAt = world.time().gameTime;
    ASSERT_TRUE(runUntil([&] { return levelCompleteDialog->activeSelf(); }, 200));
    EXPECT_NEAR(world.time().gameTime - completedAt, 1.5, 2 * kFrame);
    EXPECT_EQ(prefs->getInt(PrefKeys::cash), 1500);
}

TEST_F(BayCheck, OneHoldFillsOnce) {
    placeBus(kBay);
    // The completion step switches the controls off, so this waits for the first fill to be over.
    ASSERT_TRUE(runUntil([&] { return !controls->activeSelf(); }, 40));
    // Still on all four markers: the flags come back, but the hold has had its fill.
    world.setTimeScale(1);
    frames(60);
    EXPECT_TRUE(flag(0) && flag(1) && flag(2) && flag(3));
    EXPECT_FALSE(check->parkingcomplete);
    EXPECT_EQ(bar->fillAmount(), 0.0f);
}

TEST_F(BayCheck, AMarkerLostAtPointSixEmptiesTheBarAndNeedsAllFourAgain) {
    placeBus(kBay);
    ASSERT_TRUE(runUntil([&] { return check->parkingcomplete; }, 10));
    // One step is already done, so 11 more make 12 * 0.05 = 0.6.
    frames(11);
    EXPECT_NEAR(bar->fillAmount(), 0.6f, 1e-5f);

    // Deactivating the marker ends its contact while the bus stays put, so the other three flags
    // must hold.
    markers[1]->setActive(false);
    frame();
    EXPECT_FALSE(flag(1));
    EXPECT_TRUE(flag(0) && flag(2) && flag(3));
    EXPECT_FALSE(check->done);
    EXPECT_FALSE(check->parkingcomplete);
    EXPECT_EQ(bar->fillAmount(), 0.0f);

    markers[1]->setActive(true);
    ASSERT_TRUE(runUntil([&] { return check->parkingcomplete; }, 5));
    // The new fill starts from empty at 0.05 instead of carrying on from 0.6.
    EXPECT_NEAR(bar->fillAmount(), 0.05f, 1e-6f);
}

TEST_F(BayCheck, TwoTrafficCarsShareTheOneRememberedSpeed) {
    placeBus({0, 0, 100});
    frames(3);
    GameObject* a = trafficCar("carA", 5, {30, 0, 100});
    GameObject* b = trafficCar("carB", 8, {-30, 0, 100});
    frames(2);

    a->setPosition({2.0f, 0, 100});
    frame();
    EXPECT_EQ(a->getComponent<NavAgent>()->speed, 0.0f);
    EXPECT_EQ(check->traficspeed, 5.0f);
    // Car a must still be touching here: b's speed of 8 then overwrites the remembered 5, and a
    // drives off with 8 although it came with 5.
    b->setPosition({-2.0f, 0, 100});
    frame();
    EXPECT_EQ(b->getComponent<NavAgent>()->speed, 0.0f);
    EXPECT_EQ(check->traficspeed, 8.0f);

    a->setPosition({30, 0, 100});
    frame();
    EXPECT_EQ(a->getComponent<NavAgent>()->speed, 8.0f) << "the speed of the car that began last";
    b->setPosition({-30, 0, 100});
    frame();
    EXPECT_EQ(b->getComponent<NavAgent>()->speed, 8.0f);
}

TEST_F(BayCheck, TouchingOverFailsTheLevel) {
    GameObject* wall = world.createObject("wall");
    wall->setTag("over");
    wall->setPosition({0, 1.5f, 80});
    // Unlike the markers this box is solid, and its near face is at z 79.5. The bus starts short
    // of it at 74.5 and needs the velocity set below to reach it.
    wall->addComponent<BoxCollider>()->size = {10, 3, 1};
    placeBus({0, 0, 74.5f});
    bus()->getComponent<Rigidbody>()->setVelocity({0, 0, 4});
    ASSERT_TRUE(runUntil([&] { return levelFailDialog->activeSelf(); }, 100));
    EXPECT_EQ(world.time().timeScale, 0.0f);
}

TEST_F(BayCheck, KeepsTheLastStopActive) {
    GameObject* last = LevelManager::lastparking.get();
    ASSERT_NE(last, nullptr);
    // Switched off from outside, the stop must be active again one frame later, with the bus
    // nowhere near a bay marker.
    last->setActive(false);
    frame();
    EXPECT_TRUE(last->activeSelf());
}

}  // namespace
}  // namespace sl::test
