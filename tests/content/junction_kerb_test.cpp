// The city's kerbs as a bus meets them: a junction's corners are kerbed (no rolling onto the
// sidewalk there), and a bus that is on a sidewalk can always drive off it over the kerb.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "LevelSceneFixture.h"
#include "content/MapLayout.h"
#include "driving/VehicleInputAdapter.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/VehiclePhysics.h"

namespace sl::test {
namespace {

TEST_F(LevelSceneFixture, EveryJunctionCornerIsKerbed) {
    load(kDayLevelScene, 0);
    frame();
    const MapLayout map = MapLayout::load(MapLayout::defaultPath());
    auto* physics = world.service<PhysicsWorld>();
    physics->queriesHitTriggers = false;
    const float half = map.roadWidth * 0.5f;
    int corners = 0;
    for (const MapNode& n : map.nodes) {
        if (n.deadEnd) continue;
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                ++corners;
                // From inside the junction out over its corner, at the height a tyre cannot climb.
                const Vec3 d = Vec3{sx, 0, sz}.normalized();
                const Vec3 from = n.position + Vec3{sx, 0, sz} * (half - 2) + Vec3{0, 0.25f, 0};
                RaycastHit hit;
                ASSERT_TRUE(physics->raycast(from, d, 6, hit)) << n.id << ": an open corner";
                EXPECT_NE(hit.collider->name().find("erb"), std::string::npos)
                    << n.id << ": the corner meets " << hit.collider->path();
                EXPECT_LT(hit.distance, 2 * std::sqrt(2.0f) + 0.2f) << n.id;
            }
    }
    EXPECT_GE(corners, 20);
}

// Up on the sidewalk (as after a roll over a dropped kerb), facing the road: the bus drives off
// over the kerb's lip and down onto the road, and backs off the same way.
TEST_F(LevelSceneFixture, ABusOnTheSidewalkDrivesOffIt) {
    load(kDayLevelScene, 1);
    frame();
    const auto [map, a, b, road, right] = firstRoad();
    const Vec3 mid = (a + b) * 0.5f;
    auto* vehicle = bus()->getComponent<VehiclePhysics>();
    auto* adapter = bus()->getComponent<VehicleInputAdapter>();
    for (float way : {1.0f, -1.0f}) {
        SCOPED_TRACE(way > 0 ? "forwards" : "backwards");
        // Along the sidewalk, turned 15 degrees to the road, front (or back) towards it.
        const Vec3 heading = (road - right * (way * std::tan(15 * kDeg2Rad))).normalized();
        vehicle->placeAt(mid + right * (map.roadWidth * 0.5f + 0.4f + 2.0f) - road * 20, heading);
        frames(25);
        EXPECT_GT(bus()->position().y, 0.1f) << "not up on the sidewalk";
        adapter->forwardInput = way > 0 ? 0.6f : 0;
        adapter->reverseInput = way > 0 ? 0 : 0.6f;
        frames(int(10 / kFrame));
        adapter->forwardInput = adapter->reverseInput = 0;
        const float fromCentre = dot(bus()->position() - mid, right);
        EXPECT_LT(fromCentre, map.roadWidth * 0.5f - 1.5f) << "still on the sidewalk";
        EXPECT_LT(bus()->position().y, 0.1f);
    }
}

// Where a crossing meets the sidewalk the kerb is dropped to a ramp: a bus that cuts a corner
// there rolls its tyres up onto the sidewalk instead of meeting a step it cannot climb.
TEST_F(LevelSceneFixture, ABusRollsOverTheDroppedKerbAtACrossing) {
    load(kDayLevelScene, 1);
    frame();
    // An empty city: the kerb is what is tried, not the traffic.
    if (GameObject* traffic = world.findPath("Traffic")) traffic->setActive(false);
    auto [map, a, b, road, right] = firstRoad();
    if (map.nodes[size_t(map.roads[0].a)].deadEnd) {
        std::swap(a, b);
        road = -road;
        right = -right;
    }
    const float half = map.roadWidth * 0.5f;
    // The middle of the dropped part of the road's right-hand kerb at junction `a`.
    const Vec3 ramp = a + road * (half + 3.0f) + right * half;
    auto* vehicle = bus()->getComponent<VehiclePhysics>();
    auto* adapter = bus()->getComponent<VehicleInputAdapter>();
    // Square on, and as far off square as both front tyres still meet the 2.8 m of dropped kerb
    // (further round, one of them meets the full kerb at either end, as it should).
    for (float angle : {90.0f, 80.0f}) {
        SCOPED_TRACE(std::to_string(int(angle)) + " degrees to the kerb");
        const float r = angle * kDeg2Rad;
        const Vec3 heading = (road * std::cos(r) + right * std::sin(r)).normalized();
        // The front axle a metre short of the kerb, on a line through the ramp's middle.
        const Vec3 axle = ramp - heading * (1.0f / std::sin(r));
        vehicle->placeAt(axle - heading * vehicle->frontAxle, heading);
        frames(25);
        const int before = vehicle->knocks();
        adapter->forwardInput = 0.4f;
        // Until the front tyres are up on the sidewalk past the ramp; the rear ones, 6 m behind,
        // meet the kerb further along, where it may be full height.
        const bool over = runUntil(
            [&] { return dot(bus()->position() + bus()->forward() * vehicle->frontAxle - a, right) > half + 1.2f; },
            int(8 / kFrame));
        const int knocks = vehicle->knocks();
        adapter->forwardInput = 0;
        frames(5);
        EXPECT_TRUE(over) << "held at the kerb";
        EXPECT_EQ(knocks, before) << "met a step on the way";
    }
}

// Lamp posts stand solid on the sidewalk: a bus rolling up there into one stops at it with a knock
// instead of passing through.
TEST_F(LevelSceneFixture, ALampPostStopsABusWithAKnock) {
    load(kDayLevelScene, 1);
    frame();
    const auto [map, a, b, road, right] = firstRoad();
    // The first lamp on the road's right: 20 m on from where its kerb starts, by the kerb.
    const float half = map.roadWidth * 0.5f;
    const Vec3 lamp = a + road * (half + map.sidewalk + 0.4f + 20) + right * (half + 0.4f + 0.5f);
    auto* vehicle = bus()->getComponent<VehiclePhysics>();
    vehicle->placeAt(lamp - road * 14, road);
    frames(25);
    const int before = vehicle->knocks();
    bus()->getComponent<VehicleInputAdapter>()->forwardInput = 0.5f;
    frames(int(8 / kFrame));
    bus()->getComponent<VehicleInputAdapter>()->forwardInput = 0;
    EXPECT_GT(vehicle->knocks(), before) << "no knock";
    // Its front is short of the post, not past it.
    const float front = dot(bus()->position() - lamp, road) + 6.0f;
    EXPECT_LT(front, 0.5f) << "the bus went through the lamp post";
    EXPECT_GT(front, -2.0f) << "stopped before it got there";
}

}  // namespace
}  // namespace sl::test
