#include <gtest/gtest.h>

#include <algorithm>

#include "MoverFixture.h"
#include "platform/movers/AiCarController.h"
#include "platform/movers/NavAgent.h"
#include "platform/movers/SignalStopLine.h"
#include "platform/movers/TrafficVehicleController.h"
#include "platform/movers/WaypointMover.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

namespace sl::test {
namespace {

// A straight road north through a stop line at z = 0, whose lamps are plain objects switched by
// the test, as a signal head would.
class StopLineRoad : public MoverFixture {
protected:
    StopLineRoad() {
        road = route({{0, 0, -300}, {0, 0, 300}});
        red = world.createObject("Red");
        yellow = world.createObject("Yellow");
        red->setActive(false);
        yellow->setActive(false);
        auto* line = object("Stop line", {0, 0, 0})->addComponent<SignalStopLine>();
        line->stopLamps = {red, yellow};
        line->width = 4;
    }
    AiCarController* car(float z, float maxSpeed = 12) {
        GameObject* o = object("Car", {0, 0, z});
        auto* ai = o->addComponent<AiCarController>();
        ai->maxSpeed = maxSpeed;
        ai->route = road;
        o->addComponent<TrafficVehicleController>();
        return ai;
    }
    static float front(const AiCarController* c) { return c->gameObject().position().z + c->size.z * 0.5f; }
    // A van on a waypoint mover steering a navigation agent, as the level's vans are.
    GameObject* van(float z) {
        GameObject* o = object("Van", {0, 0, z});
        o->addComponent<TrafficVehicleController>();
        o->addComponent<NavAgent>()->speed = 8;
        auto* mover = o->addComponent<WaypointMover>();
        mover->path = road;
        mover->setStartWaypoint(1);
        mover->start();
        return o;
    }
    // The player's bus, standing, 12 m long, its centre at z facing north.
    GameObject* bus(float z, float x = 0) {
        GameObject* b = object("Bus", {x, 0, z});
        b->setTag("Player");
        Rigidbody::ensureKinematic(*b);
        b->addComponent<BoxCollider>()->size = {2.6f, 3, 12};
        return b;
    }
    // Steps until the car's front reaches `z`; false when it does not within `seconds`.
    bool driveTo(const AiCarController* c, float z, float seconds) {
        for (int i = 0; i < steps(seconds); ++i) {
            if (front(c) >= z) return true;
            step();
        }
        return front(c) >= z;
    }

    WaypointPath* road;
    GameObject* red;
    GameObject* yellow;
};

TEST_F(StopLineRoad, HoldsWhileALampIsLitAndGoesWhenItGoesOut) {
    for (GameObject* lamp : {red, yellow}) {
        lamp->setActive(true);
        AiCarController* c = car(-120);
        step(steps(20));
        EXPECT_EQ(c->currentSpeed(), 0) << lamp->name();
        EXPECT_LE(front(c), 0) << lamp->name();
        EXPECT_GE(front(c), -1.5f) << lamp->name() << ": waits at the line";
        lamp->setActive(false);
        EXPECT_TRUE(driveTo(c, 20, 10)) << lamp->name();
        world.destroy(&c->gameObject());
        step();
    }
}

TEST_F(StopLineRoad, ALightThatChangesTooLateToStopIsPassed) {
    struct Case {
        float frontWhenLit;  // metres short of the line, at full speed
        bool stops;
    };
    for (const Case c : {Case{5, false}, Case{9, false}, Case{14, true}, Case{30, true}}) {
        AiCarController* ai = car(-150);
        ASSERT_TRUE(driveTo(ai, -c.frontWhenLit, 30));
        ASSERT_NEAR(ai->currentSpeed(), 12, 0.01f);
        yellow->setActive(true);
        step(steps(5));
        if (c.stops)
            EXPECT_LE(front(ai), 0) << c.frontWhenLit << " m short";
        else
            EXPECT_GT(front(ai), 20) << c.frontWhenLit << " m short";
        yellow->setActive(false);
        world.destroy(&ai->gameObject());
        step();
    }
}

TEST_F(StopLineRoad, OnGreenWaitsAtTheLineUntilThereIsRoomBeyondIt) {
    AiCarController* blocker = car(12, 0);  // standing in the lane 12 m past the line
    AiCarController* c = car(-100);
    step(steps(15));
    EXPECT_EQ(c->currentSpeed(), 0);
    EXPECT_LE(front(c), 0) << "did not move into the junction";
    EXPECT_GE(front(c), -1.5f);
    blocker->maxSpeed = 12;
    EXPECT_TRUE(driveTo(c, 30, 15));
}

}  // namespace
}  // namespace sl::test

namespace sl::test {
namespace {

TEST_F(StopLineRoad, AVanKeepsToTheLineAndBehindTheCarAheadLikeACar) {
    red->setActive(true);
    GameObject* v = van(-100);
    step(steps(20));
    const float vanFront = v->position().z + 2.25f;
    EXPECT_LE(vanFront, 0.05f) << "stops at the red line";
    EXPECT_GE(vanFront, -2.0f);
    // A car stopped at the line, and the van behind it keeps its distance.
    world.destroy(v);
    AiCarController* c = car(-60);
    step(steps(15));
    GameObject* w = van(-150);
    step(steps(25));
    const float gap = (c->gameObject().position().z - c->size.z * 0.5f) - (w->position().z + 2.25f);
    EXPECT_GE(gap, 2.0f);
    EXPECT_LE(gap, 8.0f);
    red->setActive(false);
    step(steps(10));
    EXPECT_GT(w->position().z, 0) << "goes on green";
}

TEST_F(StopLineRoad, ACarThatCannotStopForALongRedIsLogged) {
    red->setActive(true);
    AiCarController* stops = car(-100);
    step(steps(20));
    EXPECT_EQ(world.log().countContaining("traffic crossed a stop line on red"), 0u);
    world.destroy(&stops->gameObject());
    step();
    // Brakes that hardly work: the car cannot stop, goes on through, and is named in the log.
    AiCarController* runs = car(-60);
    runs->braking = 0.05f;
    ASSERT_TRUE(driveTo(runs, 10, 20));
    EXPECT_EQ(world.log().countContaining("traffic crossed a stop line on red: Car"), 1u);
}

TEST_F(StopLineRoad, TrafficNeverShovesTheBus) {
    // A bus standing across the lane ahead, and one right against a car's flank.
    GameObject* ahead = bus(40);
    AiCarController* c = car(-50);
    GameObject* v = van(-100);
    step(steps(30));
    EXPECT_LT(front(c), 40 - 6.0f);
    EXPECT_LT(v->position().z + 2.25f, front(c) - c->size.z);
    EXPECT_EQ(ahead->position().z, 40);
    world.destroy(ahead);
    world.destroy(v);
    step(steps(5));
    c->maxSpeed = 0;
    step(steps(3));
    bus(c->gameObject().position().z + 2, 2.0f);
    step(steps(2));
    const float at = c->gameObject().position().z;
    c->maxSpeed = 12;
    step(steps(10));
    EXPECT_LE(c->gameObject().position().z, at + 0.05f) << "a car touching the bus never drives on into it";
}

TEST_F(StopLineRoad, ACarKeptWaitingByAStandingBusBacksUpToLetItBy) {
    bus(40);
    AiCarController* c = car(-20);
    step(steps(8));
    const float waited = front(c);
    EXPECT_LT(waited, 34);
    step(steps(12));
    auto* ctl = c->gameObject().getComponent<TrafficVehicleController>();
    EXPECT_LT(front(c), waited - ctl->giveWayDistance * 0.8f) << "backed off to give the bus room";
}

}  // namespace
}  // namespace sl::test
