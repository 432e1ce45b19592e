// A bus stuck off the road, throttle held, is offered the way back: after three seconds the
// "Back on the road" button shows, and its press puts the bus on the nearest lane facing the way
// its route goes, at rest, behind a short fade, with the level clock running on.

#include <gtest/gtest.h>

#include <cmath>

#include "LevelSceneFixture.h"
#include "content/MapLayout.h"
#include "driving/BackOnRoad.h"
#include "driving/RouteGuide.h"
#include "driving/VehicleInputAdapter.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/VehiclePhysics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace sl::test {
namespace {

class StuckBus : public LevelSceneFixture {
protected:
    void SetUp() override {
        load(kDayLevelScene, 1);
        frame();
        way = world.findComponent<BackOnRoad>();
        ASSERT_NE(way, nullptr);
        ASSERT_NE(way->button.get(), nullptr);
        map = MapLayout::load(MapLayout::defaultPath());
        // Up on the sidewalk halfway along a road, nose to a wall beside it.
        const MapRoad& r = map.roads[0];
        const Vec3 a = map.nodes[size_t(r.a)].position, b = map.nodes[size_t(r.b)].position;
        road = (b - a).normalized();
        centre = (a + b) * 0.5f;
        const Vec3 right = cross(Vec3::up(), road);
        const Vec3 at = centre + right * (map.roadWidth * 0.5f + 2.6f) + Vec3{0, 0.3f, 0};
        GameObject* wall = world.createObject("Wall");
        wall->setPosition(at + road * 7.0f + Vec3{0, 1, 0});
        wall->setRotation(Quat::lookRotation(road));
        wall->addComponent<BoxCollider>()->size = {6, 2, 1};
        bus()->getComponent<VehiclePhysics>()->placeAt(at, road);
        frames(25);
    }
    void throttle(float v) { bus()->getComponent<VehicleInputAdapter>()->forwardInput = v; }
    // Distance of the bus from the centre line of the road it is on.
    float offCentre() const {
        const Vec3 p = bus()->position() - centre;
        return std::fabs(dot(p, cross(Vec3::up(), road)));
    }

    BackOnRoad* way = nullptr;
    MapLayout map;
    Vec3 road, centre;
};

TEST_F(StuckBus, TheButtonShowsAfterThreeSecondsOfThrottleAndPutsTheBusOnItsLane) {
    // Standing with no throttle is not stuck.
    frames(int(5 / kFrame));
    EXPECT_FALSE(way->button->activeSelf());
    throttle(1);
    // It rolls the few decimetres to the wall and stops there.
    auto* vehicle = bus()->getComponent<VehiclePhysics>();
    frames(10);
    ASSERT_TRUE(runUntil([&] { return std::fabs(vehicle->forwardSpeed()) < 0.3f; }, int(3 / kFrame)));
    frames(int(2.7 / kFrame));
    EXPECT_FALSE(way->button->activeSelf()) << "shown before three seconds";
    EXPECT_TRUE(runUntil([&] { return way->button->activeSelf(); }, int(0.6 / kFrame)))
        << "the bus pushed against the wall for three seconds and no way out showed";
    EXPECT_LT(std::fabs(bus()->getComponent<VehiclePhysics>()->forwardSpeed()), 0.5f);

    const double clock = world.time().gameTime;
    way->button->getComponent<Button>()->onClick.invoke(way->button.get());
    EXPECT_FALSE(way->button->activeSelf());
    EXPECT_TRUE(way->fading());
    EXPECT_TRUE(way->fade->gameObject().activeSelf());
    throttle(0);
    EXPECT_TRUE(runUntil([&] { return !way->fading(); }, int(2 / kFrame)));
    EXPECT_FALSE(way->fade->gameObject().activeSelf());
    frames(int(1 / kFrame));
    EXPECT_GT(world.time().gameTime, clock + 1) << "the clock stood still";

    // On the lane, lined up with the road, the way the route leaves, at rest.
    EXPECT_NEAR(offCentre(), map.laneWidth * 0.5f, 0.5f);
    EXPECT_GT(std::fabs(dot(bus()->forward(), road)), 0.98f);
    const auto& route = world.findComponent<RouteGuide>()->route;
    ASSERT_GE(route.size(), 2u);
    Vec3 leaves = route[1] - route[0];
    leaves.y = 0;
    EXPECT_GT(dot(bus()->forward(), leaves.normalized()), 0.5f) << "faces away from its route";
    EXPECT_LT(bus()->getComponent<Rigidbody>()->velocity().length(), 0.3f);
    EXPECT_TRUE(bus()->getComponent<VehiclePhysics>()->wheelsOnGround());
}

TEST_F(StuckBus, DrivingOffHidesTheButtonAgain) {
    throttle(1);
    ASSERT_TRUE(runUntil([&] { return way->button->activeSelf(); }, int(5 / kFrame)));
    // Backing away is moving: the offer goes.
    throttle(0);
    bus()->getComponent<VehicleInputAdapter>()->reverseInput = 1;
    EXPECT_TRUE(runUntil([&] { return !way->button->activeSelf(); }, int(4 / kFrame)));
}

// Pressed against a kerb or a pole the contact jitters: the speed the bus reports flickers around
// a metre a second while it goes nowhere. It is still stuck, and the way out still shows.
TEST_F(StuckBus, ASpeedThatJittersWhileTheBusGoesNowhereIsStillStuck) {
    throttle(1);
    auto* body = bus()->getComponent<Rigidbody>();
    auto* vehicle = bus()->getComponent<VehiclePhysics>();
    bool fast = false;
    for (int i = 0; i < int(4 / kFrame) && !way->button->activeSelf(); ++i) {
        body->setVelocity(road * ((i % 2 == 0) ? 1.0f : -1.0f));
        frame();
        fast = fast || std::fabs(vehicle->forwardSpeed()) > 0.5f;
    }
    EXPECT_TRUE(fast) << "the jitter never showed in the speed";
    EXPECT_TRUE(way->button->activeSelf()) << "a flickering speed kept the way out hidden";
}

// Stuck in the junction at the start of the next stop's road, whichever way the bus faces, it is
// put on a lane that leads to the stop, and the guide's distance is the short way there — not the
// round trip of a lane facing away (the bus turned to another road read more than a kilometre),
// and never on top of a car waiting at the lights, where it stood with its wheels in the air.
class StuckInJunction : public LevelSceneFixture {};

TEST_F(StuckInJunction, TheBusIsPutOnALaneFacingTheRouteAndTheDistanceIsShort) {
    load(kDayLevelScene, 1);
    frames(2);
    auto* guide = world.findComponent<RouteGuide>();
    auto* way = world.findComponent<BackOnRoad>();
    ASSERT_NE(guide, nullptr);
    ASSERT_FALSE(guide->nextStop.empty());
    GameObject* stop = nullptr;
    for (const ObjRef& s : guide->stops)
        if (s->name() == guide->nextStop) stop = s.get();
    ASSERT_NE(stop, nullptr);
    const RoadPlace at = guide->locate(stop->position(), stop->forward());
    ASSERT_GE(at.link, 0);
    const RoadGraph::Link& road = guide->graph.links[size_t(at.link)];
    const Vec3 junction = guide->graph.nodes[size_t(road.from)];
    // Along the roads from the junction to the stop, and what a lane into or out of the junction
    // may add: the lane point is kept clear of the junction itself.
    const float shortWay = at.t * road.length + 2 * 16 + 10;
    for (int quarter = 0; quarter < 4; ++quarter) {
        const float yaw = quarter * 90.0f + 20.0f;
        const Vec3 faces{std::sin(yaw * kDeg2Rad), 0, std::cos(yaw * kDeg2Rad)};
        bus()->getComponent<VehiclePhysics>()->placeAt(junction + faces * 3.0f, faces);
        frames(3);
        way->BackOnTheRoad();
        ASSERT_TRUE(runUntil([&] { return !way->fading(); }, int(2 / kFrame))) << "facing " << yaw;
        frames(3);
        EXPECT_LT(guide->distance, shortWay) << "facing " << yaw << ": put on a lane leading away from the stop";
        EXPECT_EQ(guide->nextStop, stop->name());
        // And it drives off from there.
        const Vec3 placed = bus()->position();
        auto* input = bus()->getComponent<VehicleInputAdapter>();
        input->forwardInput = 1;
        frames(int(3 / kFrame));
        input->forwardInput = 0;
        EXPECT_GT(distance(bus()->position(), placed), 5.0f) << "facing " << yaw << ": the bus cannot drive off";
    }
}

}  // namespace
}  // namespace sl::test
