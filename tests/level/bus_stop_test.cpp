// Serving bus stops on the physics world: the direction gate, the bay markers, the fill bar, the
// stop's completion step, boarding at a pick-up stop, setting down at the drop-off stop, and
// failing the level in water.

#include <gtest/gtest.h>

#include <set>

#include "driving/GameControler.h"
#include "driving/SmoothFollow1.h"
#include "driving/SoundManager.h"
#include "driving/VehicleInputAdapter.h"
#include "level/BusWorking.h"
#include "level/GameCompleteScript.h"
#include "level/LevelManager.h"
#include "level/PassengerController.h"
#include "level/PrefKeys.h"
#include "level/VehicleManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioChannel.h"
#include "platform/movers/WaypointMover.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Image.h"
#include "support/LevelFixture.h"

namespace sl::test {
namespace {

class BusStop : public LevelFixture {
protected:
    void SetUp() override {
        prefs->setInt(PrefKeys::levelno, 1);
        start();
        stops = drawnStops();
        ASSERT_EQ(stops.size(), 2u);
        first = stops[0];
        second = stops[1];
    }

    // Drives into the bay and runs frames until the stop's completion step has run.
    void serve(GameObject* stop) {
        driveIntoBay(stop);
        ASSERT_TRUE(runUntil([&] { return doorButton->activeSelf(); }, 40));
    }

    // The door button, then frames until every figure that entered is seated and the end step ran.
    void board() {
        press(doorButton);
        ASSERT_TRUE(runUntil([&] { return !busWorking()->nowPassengers; }, 2000));
    }

    bool doorsOpen() const {
        for (GameObject* leaf : busWorking()->doors->children()) {
            auto* a = leaf->getComponent<Animator>();
            if (!a->getBool("dooropen") || a->getBool("doorclose")) return false;
        }
        return true;
    }
    bool doorsClosed() const {
        for (GameObject* leaf : busWorking()->doors->children()) {
            auto* a = leaf->getComponent<Animator>();
            if (a->getBool("dooropen") || !a->getBool("doorclose")) return false;
        }
        return true;
    }
    Rigidbody* body() const { return bus()->getComponent<Rigidbody>(); }

    std::vector<GameObject*> stops;
    GameObject* first = nullptr;
    GameObject* second = nullptr;
};

// ---- the gate

struct GateCase {
    const char* name;
    Quat gate;  // the gate's rotation relative to the stop
    bool rightWay;
};

class GateDirection : public BusStop, public ::testing::WithParamInterface<GateCase> {};

TEST_P(GateDirection, OnlyARightWayEntryLetsTheMarkersCount) {
    GameObject* g = gate(first);
    // A cube that holds the whole bay however it is turned.
    auto* box = g->getComponent<BoxCollider>();
    box->size = {40, 40, 40};
    box->center = {};
    g->setLocalRotation(GetParam().gate);

    driveIntoBay(first);
    EXPECT_EQ(busWorking()->checkDirection, GetParam().rightWay);
    EXPECT_EQ(turnAround->activeSelf(), !GetParam().rightWay);
    EXPECT_EQ(busWorking()->parkingcomplete, GetParam().rightWay);
    frames(30);

    EXPECT_EQ(busWorking()->taskTotal, GetParam().rightWay ? 1 : 0);
    EXPECT_EQ(doorButton->activeSelf(), GetParam().rightWay);
}

INSTANTIATE_TEST_SUITE_P(Gates, GateDirection,
                         ::testing::Values(GateCase{"Ahead", Quat::identity(), true},
                                           GateCase{"Opposite", Quat::euler(0, 180, 0), false},
                                           // Forward axis turned exactly onto +x: the dot product is exactly 0.
                                           GateCase{"Across", Quat{0.5f, 0.5f, 0.5f, 0.5f}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BusStop, AfterAWrongWayEntryNothingCountsUntilTheBusLeavesAndComesBackRight) {
    // Into the bay backwards: the gate is met the wrong way round.
    placeBusAtStop(first, 12, 180);
    frame();
    placeBusAtStop(first, 0, 180);
    frames(20);
    EXPECT_TRUE(turnAround->activeSelf());
    EXPECT_EQ(busWorking()->parkcount, 0);
    EXPECT_FALSE(busWorking()->parkingcomplete);
    EXPECT_FALSE(parkingBar->gameObject().activeSelf());

    leaveStop(first);
    EXPECT_FALSE(turnAround->activeSelf());
    EXPECT_FALSE(busWorking()->checkDirection);

    serve(first);
    EXPECT_EQ(busWorking()->taskTotal, 1);
}

// ---- the bay and the fill bar

TEST_F(BusStop, FourMarkersStartTheFillAndTheFifteenthStepLandsExactlyOnOne) {
    placeBusAtStop(first, -12);
    frame();
    EXPECT_TRUE(busWorking()->checkDirection);
    EXPECT_FALSE(turnAround->activeSelf());
    placeBusAtStop(first, 0);
    frame();
    // The contacts come in this frame's physics step; its frame step is the first fill step.
    EXPECT_TRUE(busWorking()->parkingcomplete);
    EXPECT_EQ(busWorking()->parkcount, 0);
    EXPECT_EQ(busWorking()->parkingobj.get(), first);
    for (const char* tag : {"checkdirection", "park1", "park2", "park3", "park4"})
        EXPECT_EQ(world.log().count(std::string("enter with : ") + tag), 1u) << tag;
    EXPECT_TRUE(parkingBar->gameObject().activeSelf());
    EXPECT_NEAR(parkingBar->fillAmount(), 0.07f, 1e-6f);
    frames(13);
    EXPECT_LT(parkingBar->fillAmount(), 1.0f);
    EXPECT_FALSE(doorButton->activeSelf());
    frame();
    EXPECT_EQ(parkingBar->fillAmount(), 1.0f);
    EXPECT_FALSE(doorButton->activeSelf());
    frame();
    EXPECT_TRUE(doorButton->activeSelf());
}

TEST_F(BusStop, LosingAMarkerMidFillEmptiesTheBarAndTheStopStillCompletes) {
    driveIntoBay(first);
    frames(5);
    ASSERT_GT(parkingBar->fillAmount(), 0.3f);
    marker(first, 2)->setActive(false);
    frame();
    // The bar was emptied by the contact end and has taken one step since.
    EXPECT_NEAR(parkingBar->fillAmount(), 0.07f, 1e-6f);
    EXPECT_TRUE(busWorking()->parkingcomplete);
    EXPECT_EQ(busWorking()->parkcount, 0);
    EXPECT_TRUE(runUntil([&] { return doorButton->activeSelf(); }, 20));
}

TEST_F(BusStop, CompletionStepHandsTheBusOverToTheDoorView) {
    serve(first);
    BusWorking* bw = busWorking();
    EXPECT_EQ(bw->taskTotal, 1);
    EXPECT_FALSE(first->child(0)->activeSelf());
    EXPECT_FALSE(first->child(1)->activeSelf());
    EXPECT_FALSE(bw->parkingcomplete);
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_TRUE(body()->frozen());
    EXPECT_EQ(parkingBar->fillAmount(), 0.0f);
    EXPECT_FALSE(parkingBar->gameObject().activeSelf());
    EXPECT_EQ(bw->stationPassengers.get(), first->find("passengers"));
    EXPECT_EQ(follow->target.get(), bus()->find("campos")->child(5));
    EXPECT_TRUE(doorButton->activeSelf());
    EXPECT_FALSE(bw->isInvoking("GameComplete")) << "the first of two stops does not end the level";
}

struct PickCase {
    int vehicle;
    int extraFigures;
    uint64_t seed;
};

class PickFigures : public LevelFixture, public ::testing::WithParamInterface<PickCase> {};

// Bus 0's groups hold 3 figures, bus 1's hold 4; with extra figures a group of 6 sends 3 to 5.
TEST_P(PickFigures, SendsThreeToOneLessThanTheGroupFirstInChildOrder) {
    const PickCase& k = GetParam();
    prefs->setInt(PrefKeys::vehicle, k.vehicle);
    prefs->setInt(PrefKeys::levelno, 1);
    for (GameObject* s : candidateStops)
        for (int i = 0; i < k.extraFigures; ++i) addFigure(s, k.vehicle);
    world.random().seed(k.seed);
    start();
    GameObject* s = drawnStops()[0];
    std::vector<PassengerController*> f = figures(s, k.vehicle);
    const int n = int(f.size());
    driveIntoBay(s);
    ASSERT_TRUE(runUntil([&] { return doorButton->activeSelf(); }, 40));
    const int rand = busWorking()->rand;
    EXPECT_GE(rand, 3);
    EXPECT_LE(rand, std::max(3, n - 1));
    if (n <= 4) {
        EXPECT_EQ(rand, 3);
    }
    for (int i = 0; i < n; ++i) EXPECT_EQ(f[size_t(i)]->ActiveNow, i < rand) << "figure " << i;
    for (PassengerController* other : figures(s, 1 - k.vehicle)) EXPECT_FALSE(other->ActiveNow);
}

INSTANTIATE_TEST_SUITE_P(Groups, PickFigures,
                         ::testing::Values(PickCase{0, 0, 1}, PickCase{0, 0, 2}, PickCase{1, 0, 1}, PickCase{1, 0, 2},
                                           PickCase{0, 3, 1}, PickCase{0, 3, 2}, PickCase{0, 3, 3}, PickCase{0, 3, 4},
                                           PickCase{0, 3, 5}, PickCase{0, 3, 6}));

// ---- boarding at the pick-up stop

TEST_F(BusStop, ThePickUpStopEndToEnd) {
    std::vector<PassengerController*> f = figures(first, 0);
    serve(first);
    ASSERT_EQ(f.size(), 3u);

    press(doorButton);
    EXPECT_FALSE(doorButton->activeSelf());
    EXPECT_TRUE(doorsOpen());
    EXPECT_TRUE(speedUpButton->activeSelf());
    EXPECT_TRUE(busWorking()->nowPassengers);
    for (PassengerController* p : f) {
        EXPECT_TRUE(p->animator->getBool("iswalk"));
        EXPECT_FALSE(p->animator->getBool("isidle"));
        EXPECT_TRUE(p->gameObject().getComponent<WaypointMover>()->moving());
    }

    // The speed-up button runs boarding faster; control comes back at normal speed.
    hold(speedUpButton);
    int most = 0;
    ASSERT_TRUE(runUntil(
        [&] {
            most = std::max(most, busWorking()->passengersTotalCount);
            return !busWorking()->nowPassengers;
        },
        3000));
    EXPECT_EQ(most, 3);
    EXPECT_EQ(world.log().count("enter with : passenger"), 3u);
    GameObject* holder = bus()->find("passengers");
    for (PassengerController* p : f) {
        EXPECT_EQ(p->gameObject().parent(), holder);
        EXPECT_EQ(p->gameObject().tag(), "inbuspassenger");
        EXPECT_TRUE(p->sitAlready);
        EXPECT_TRUE(p->animator->getBool("issit"));
        EXPECT_TRUE(p->animator->getBool("iswalk"));
        EXPECT_FALSE(p->gameObject().getComponent<WaypointMover>()->enabled());
    }
    // The end step.
    EXPECT_EQ(busWorking()->passengersTotalCount, 0);
    EXPECT_EQ(BusWorking::passengerSittingCount, 0);
    EXPECT_TRUE(doorsClosed());
    EXPECT_GT(sound->source2->oneShotsPlaying(), 0u);
    EXPECT_TRUE(busWorking()->isInvoking("BackToControls"));
    EXPECT_FALSE(controls->activeSelf());

    // Five seconds of game time later the driver has the bus back, at normal speed again.
    EXPECT_EQ(world.time().timeScale, 3.0f);
    controller->BreakButtonPressed();
    const double endedAt = world.time().gameTime;
    ASSERT_TRUE(runUntil([&] { return controls->activeSelf(); }, 400));
    EXPECT_NEAR(world.time().gameTime - endedAt, 5.0, 3 * kFrame * 3);
    EXPECT_TRUE(controls->activeSelf());
    EXPECT_FALSE(body()->frozen());
    EXPECT_EQ(bus()->getComponent<VehicleInputAdapter>()->handbrakeInput, 0.0f);
    EXPECT_FALSE(bus()->find("backlights")->activeSelf());
    EXPECT_EQ(follow->target.get(), bus()->find("campos")->child(0));
    EXPECT_FALSE(speedUpButton->activeSelf());
    EXPECT_EQ(world.time().timeScale, 1.0f);
    EXPECT_FALSE(levelCompleteDialog->activeSelf());

    // Figures ride with the bus.
    const Vec3 seat = f[0]->gameObject().position() - bus()->position();
    leaveStop(first);
    EXPECT_NEAR(distance(f[0]->gameObject().position() - bus()->position(), seat), 0.0f, 0.05f);
}

TEST_F(BusStop, BoardingDoesNotEndWhileNoFigureHasEntered) {
    serve(first);
    // The window is open but nobody has reached the bus yet: both counts are 0.
    busWorking()->OpenDoor(true);
    frame();
    EXPECT_TRUE(busWorking()->nowPassengers);
    EXPECT_FALSE(busWorking()->isInvoking("BackToControls"));
}

// ---- the drop-off stop and the end of the level

TEST_F(BusStop, TheDropOffStopSetsEveryBoardedFigureDownAndEndsTheLevel) {
    std::vector<PassengerController*> f = figures(first, 0);
    serve(first);
    board();
    frames(int(5.0 / kFrame) + 2);
    leaveStop(first);

    const int cash = prefs->getInt(PrefKeys::cash);
    serve(second);
    const double servedAt = world.time().gameTime;
    EXPECT_EQ(busWorking()->taskTotal, 2);
    EXPECT_TRUE(busWorking()->isInvoking("GameComplete"));
    EXPECT_EQ(busWorking()->rand, 3);

    press(doorButton);
    EXPECT_EQ(world.time().timeScale, 1.0f);
    EXPECT_TRUE(doorsOpen());
    std::vector<int> sat;
    for (PassengerController* p : f) {
        EXPECT_FALSE(p->animator->getBool("iswalk"));
        EXPECT_FALSE(p->animator->getBool("issit"));
        EXPECT_TRUE(p->animator->getBool("isstand"));
        sat.push_back(p->lastindex);
    }
    // Standing for 3 s, then the walk out from the waypoint before the seat, backwards.
    frames(int(3.0 / kFrame) - 2);
    EXPECT_FALSE(f[0]->exitedPerson);
    frames(4);
    for (size_t i = 0; i < f.size(); ++i) {
        PassengerController* p = f[i];
        auto* mover = p->gameObject().getComponent<WaypointMover>();
        EXPECT_TRUE(p->exitedPerson);
        EXPECT_TRUE(mover->enabled());
        EXPECT_TRUE(mover->reverse);
        EXPECT_TRUE(mover->moving());
        EXPECT_EQ(sat[i], 3);
        EXPECT_EQ(mover->startWaypoint, sat[i] - 1);
        EXPECT_TRUE(p->animator->getBool("iswalk"));
        EXPECT_FALSE(p->animator->getBool("isstand"));
    }
    ASSERT_TRUE(runUntil([&] { return f[0]->animator->getBool("isidle"); }, 400));
    EXPECT_FALSE(f[0]->animator->getBool("iswalk"));
    EXPECT_NEAR(f[0]->gameObject().localEulerAngles().y, 270.0f, 0.1f);
    // Out at this stop, not back at the first one.
    EXPECT_LT(distance(f[0]->gameObject().position(), second->position()), 10.0f);

    // The level completes 9.5 s after the completion step, whoever is still walking.
    ASSERT_TRUE(runUntil([&] { return levelCompleteDialog->activeSelf(); }, 600));
    EXPECT_NEAR(world.time().gameTime - servedAt, 9.5, 2 * kFrame);
    EXPECT_EQ(prefs->getInt(PrefKeys::cash), cash + 1500);
    EXPECT_FALSE(speedUpButton->activeSelf());
    EXPECT_FALSE(controls->activeSelf()) << "no controls after the drop-off stop";
}

TEST_F(BusStop, TheLastStopEndsTheLevelEvenWhenTheDoorIsNeverPressed) {
    LevelManager::TotalsParking = 1;
    serve(first);
    const double servedAt = world.time().gameTime;
    ASSERT_TRUE(runUntil([&] { return levelCompleteDialog->activeSelf(); }, 600));
    EXPECT_NEAR(world.time().gameTime - servedAt, 9.5, 2 * kFrame);
    EXPECT_TRUE(doorButton->activeSelf());
}

TEST_F(BusStop, WaterFailsTheLevel) {
    placeBus(water->position());
    frame();
    EXPECT_TRUE(levelFailDialog->activeSelf());
    EXPECT_EQ(world.time().timeScale, 0.0f);
}

}  // namespace
}  // namespace sl::test
