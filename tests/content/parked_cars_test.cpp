// The cars parked along the shipped city's kerbs, as a bus meets them: solid, between the lane and
// the kerb, and never where a bus has to be: in a lane, at a bay or on the kerb a bus runs on
// along after one, at a junction a bus turns in, or on a road to a dead end where it turns round.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LevelSceneFixture.h"
#include "content/CityBuilder.h"
#include "content/MapLayout.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"

namespace sl::test {
namespace {

struct Parked {
    std::string name;
    Vec3 centre;
};

class ParkedCars : public LevelSceneFixture {
protected:
    void SetUp() override {
        load(kDayLevelScene, 1);
        frame();
        map = MapLayout::load(MapLayout::defaultPath());
        for (BoxCollider* c : world.findComponents<BoxCollider>())
            if (c->gameObject().name().rfind("Parked car", 0) == 0)
                cars.push_back({c->gameObject().name() + " #" + std::to_string(cars.size()),
                                c->gameObject().transformPoint(c->center)});
    }
    MapLayout map;
    std::vector<Parked> cars;
};

TEST_F(ParkedCars, StandBetweenTheLaneAndTheKerb) {
    ASSERT_GE(cars.size(), 20u) << "hardly any parked cars";
    for (const Parked& car : cars) {
        // The road it stands on: the one whose centre line it is nearest to, between its ends.
        float across = 1e9f;
        for (const MapRoad& r : map.roads) {
            const Vec3 a = map.nodes[size_t(r.a)].position, b = map.nodes[size_t(r.b)].position;
            const Vec3 d = (b - a).normalized();
            const float along = dot(car.centre - a, d);
            if (along < 0 || along > r.length) continue;
            across = std::min(across, std::fabs(dot(car.centre - a, cross(Vec3::up(), d))));
        }
        // A car 1.9 m wide: clear of the lane's edge line, inside the kerb's face.
        EXPECT_GT(across - 0.95f, map.laneWidth + 0.5f) << car.name << " reaches into the lane";
        EXPECT_LT(across + 0.95f, map.roadWidth * 0.5f) << car.name << " stands on the kerb";
        EXPECT_LT(car.centre.y, 1.2f) << car.name << " floats";
    }
}

// Along every lane's outer edge, where the side of a bus keeping to its lane runs, from junction to
// junction: a ray at body height meets no parked car.
TEST_F(ParkedCars, LeaveEveryLaneOpen) {
    auto* physics = world.service<PhysicsWorld>();
    physics->queriesHitTriggers = false;
    const float half = map.roadWidth * 0.5f;
    int lanes = 0;
    for (const MapRoad& r : map.roads)
        for (const auto& [from, to] : {std::pair{r.a, r.b}, std::pair{r.b, r.a}}) {
            ++lanes;
            const Vec3 d = map.direction(from, to), right = cross(Vec3::up(), d);
            Vec3 at = map.nodes[size_t(from)].position + d * half + right * (map.laneWidth - 0.1f) + Vec3{0, 0.8f, 0};
            float left = r.length - 2 * half;
            RaycastHit hit;
            // Past anything else in the way (the traffic): each hit is looked at, then passed.
            while (left > 0 && physics->raycast(at, d, left, hit)) {
                EXPECT_NE(hit.collider->name().rfind("Parked car", 0), 0u)
                    << hit.collider->name() << " is in the lane from " << map.nodes[size_t(from)].id << " to "
                    << map.nodes[size_t(to)].id;
                at = at + d * (hit.distance + 0.5f);
                left -= hit.distance + 0.5f;
            }
        }
    EXPECT_EQ(lanes, int(map.roads.size()) * 2);
}

TEST_F(ParkedCars, KeepClearOfBaysJunctionsAndDeadEnds) {
    for (const Parked& car : cars) {
        for (const MapNode& n : map.nodes)
            EXPECT_GT(distance(car.centre, n.position), n.deadEnd ? 60.0f : 45.0f)
                << car.name << " stands at junction " << n.id;
        // From a run-in before each bay to the junction after it, the kerb stays clear.
        for (const MapStop& st : map.stops) {
            const Vec3 bay = stopBayCentre(map, st);
            const Vec3 d = map.direction(st.place.from, st.place.to);
            const float along = dot(car.centre - bay, d);
            const float aside = std::fabs(dot(car.centre - bay, cross(Vec3::up(), d)));
            const float toJunction = distance(bay, map.nodes[size_t(st.place.to)].position);
            EXPECT_FALSE(aside < 3 && along > -40 && along < toJunction)
                << car.name << " stands " << along << " m along from the " << st.name << " bay";
        }
        // Not on a road to a dead end.
        for (const MapRoad& r : map.roads) {
            if (!map.nodes[size_t(r.a)].deadEnd && !map.nodes[size_t(r.b)].deadEnd) continue;
            const Vec3 a = map.nodes[size_t(r.a)].position, d = map.direction(r.a, r.b);
            const float along = dot(car.centre - a, d);
            const float aside = std::fabs(dot(car.centre - a, cross(Vec3::up(), d)));
            EXPECT_FALSE(along > 0 && along < r.length && aside < map.roadWidth)
                << car.name << " is on a dead end road";
        }
    }
}

}  // namespace
}  // namespace sl::test
