#include <gtest/gtest.h>

#include <algorithm>

#include "MoverFixture.h"
#include "platform/movers/AiCarController.h"
#include "platform/movers/SignalStopLine.h"
#include "platform/movers/TrafficVehicleController.h"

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
        if (c.stops) EXPECT_LE(front(ai), 0) << c.frontWhenLit << " m short";
        else EXPECT_GT(front(ai), 20) << c.frontWhenLit << " m short";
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
