// The shipped level scene at play: it starts and runs with its traffic and lights, every candidate
// stop can be driven into and served by every kind of bus, and its passengers board a bus, ride
// in it and leave it again at the next stop.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelSceneFixture.h"
#include "content/BusCatalogue.h"
#include "content/BusPrefab.h"
#include "content/MapLayout.h"
#include "content/StopPrefab.h"
#include "driving/GameControler.h"
#include "driving/SmoothFollow1.h"
#include "level/GameCompleteScript.h"
#include "level/PassengerController.h"
#include "platform/core/World.h"
#include "platform/movers/AiCarController.h"
#include "platform/movers/WaypointPath.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Text.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/PointLight.h"
#include "platform/visual/SceneLighting.h"
#include "traffic/ChowkSignalManager.h"
#include "traffic/SignalHead.h"

namespace sl::test {
namespace {

class LevelSceneRun : public LevelSceneFixture, public ::testing::WithParamInterface<int> {};

TEST_P(LevelSceneRun, StartsAndRunsWithTrafficAndLights) {
    const bool night = GetParam() == kNightLevelScene;
    load(GetParam(), 3, 1);
    std::vector<std::pair<AiCarController*, Vec3>> cars;
    frame();
    for (auto* car : world.findComponents<AiCarController>()) cars.emplace_back(car, car->gameObject().position());
    ASSERT_FALSE(cars.empty());
    // Every intersection's rotation has begun: its first head shows green.
    const auto chowks = world.findComponents<ChowkSignalManager>();
    ASSERT_GE(chowks.size(), 4u);
    for (auto* chowk : chowks) EXPECT_TRUE(chowk->gameObject().child(0)->child(2)->activeSelf());
    frames(599);

    GameObject* player = bus();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->name(), "Bus1");
    EXPECT_EQ(player->parent()->name(), "Vehicles");
    EXPECT_EQ(player->find("Headlights")->activeSelf(), night);
    auto* light = world.findComponent<SceneLighting>();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->night, night);
    // Street lights, headlights and lit windows belong to the night.
    EXPECT_EQ(world.findComponents<PointLight>().empty(), !night);
    int litWindows = 0;
    for (auto* m : world.findComponents<MeshRenderer>())
        litWindows += m->emissive && m->gameObject().name() == "Windows";
    EXPECT_EQ(litWindows > 0, night);

    // Two stops were drawn: active and out of the container; the rest wait in it.
    int drawn = 0;
    for (auto* gate : world.findAllWithTag("checkdirection")) drawn += gate->parent()->parent() == nullptr;
    EXPECT_EQ(drawn, 2);
    EXPECT_EQ(LevelManager::TotalsParking, 2);

    int moved = 0;
    for (auto& [car, from] : cars) moved += distance(car->gameObject().position(), from) > 5;
    EXPECT_GT(moved, int(cars.size()) / 2) << "traffic did not drive its routes";
}

INSTANTIATE_TEST_SUITE_P(DayAndNight, LevelSceneRun, ::testing::Values(kDayLevelScene, kNightLevelScene));

// Autoplay finds the head that governs a turn by the junctions it names, so each must name the
// approach it really stands at and faces.
TEST_F(LevelSceneFixture, EverySignalHeadNamesTheApproachItFaces) {
    load(kDayLevelScene, 3, 0);
    const MapLayout map = MapLayout::load(MapLayout::defaultPath());
    size_t approaches = 0;
    for (size_t n = 0; n < map.nodes.size(); ++n) {
        const MapNode& node = map.nodes[n];
        if (node.signal == 0) continue;
        for (int ri : node.roads) {
            const MapRoad& r = map.roads[size_t(ri)];
            const int from = r.a == int(n) ? r.b : r.a;
            const std::string approach = node.id + " from " + map.nodes[size_t(from)].id;
            ++approaches;
            SignalHead* h = SignalHead::facing(world, node.id, map.nodes[size_t(from)].id);
            ASSERT_NE(h, nullptr) << "no head for " << approach;
            const GameObject& head = h->gameObject();
            EXPECT_NE(head.parent()->getComponent<ChowkSignalManager>(), nullptr) << approach;
            const Vec3 in = map.direction(from, int(n));
            // Just before the junction on the arriving road, turned towards the arriving traffic.
            EXPECT_LT(dot(head.position() - node.position, in), 0) << approach;
            EXPECT_LT(distance(head.position(), node.position), map.roadWidth * 1.5f) << approach;
            EXPECT_GT(dot(head.forward(), -in), 0.99f) << approach;
        }
    }
    EXPECT_GT(approaches, 0u);
    EXPECT_EQ(world.findComponents<SignalHead>().size(), approaches);
}

class LevelStops : public LevelSceneFixture, public ::testing::WithParamInterface<int> {
protected:
    // No stops are drawn for level 0: the test activates them one by one itself.
    void SetUp() override {
        LevelManager::TotalsParking = 0;
        load(kDayLevelScene, 0, GetParam());
        frame();
        ASSERT_NE(bus(), nullptr);
    }
    GameObject* openStop(size_t i) {
        GameObject* stop = stopContainer()->child(i);
        stop->setActive(true);
        frame();
        return stop;
    }
};

TEST_P(LevelStops, EveryStopCanBeServed) {
    const size_t count = stopContainer()->childCount();
    ASSERT_GE(count, 5u);
    for (size_t i = 0; i < count; ++i) {
        GameObject* stop = openStop(i);
        SCOPED_TRACE(stop->name());
        ASSERT_TRUE(serve(stop));
        EXPECT_EQ(busWorking()->taskTotal, int(i) + 1);
        EXPECT_FALSE(stop->child(0)->activeSelf());
        EXPECT_FALSE(stop->child(1)->activeSelf());
        // A served stop that is not the last one does not end the level.
        frames(60);
        EXPECT_FALSE(world.findComponent<GameCompleteScript>()->done);
        busWorking()->BackToControls();
        stop->setActive(false);
        frame();
    }
}

TEST_P(LevelStops, PassengersBoardRideAndLeave) {
    GameObject* pickUp = openStop(0);
    ASSERT_TRUE(serve(pickUp));
    const int picked = busWorking()->rand;
    EXPECT_GE(picked, 3);
    GameControler* ctl = world.findComponent<GameControler>();
    ctl->BusDoor();
    ASSERT_TRUE(runUntil([&] { return busWorking()->vehicleControls->activeSelf(); }, 3000)) << "boarding never ended";
    GameObject* riders = bus()->find("passengers");
    ASSERT_EQ(int(riders->childCount()), picked);
    for (GameObject* f : riders->children()) {
        EXPECT_EQ(f->tag(), "inbuspassenger");
        EXPECT_TRUE(f->getComponent<PassengerController>()->sitAlready);
        const Vec3 local = bus()->inverseTransformPoint(f->position());
        EXPECT_LT(std::abs(local.x), kBusWidth * 0.5f) << f->name() << " is not inside the bus";
    }

    // The riders go along to the next stop and step out there.
    GameObject* dropOff = openStop(3);
    ASSERT_TRUE(serve(dropOff));
    ctl->BusDoor();
    frames(60 * 50 / 4);
    for (GameObject* f : riders->children()) {
        auto* p = f->getComponent<PassengerController>();
        EXPECT_TRUE(p->exitedPerson);
        const Vec3 local = bus()->inverseTransformPoint(f->position());
        EXPECT_GT(local.x, kBusWidth * 0.5f) << f->name() << " did not step out of the door";
        EXPECT_LT(distance(f->position(), dropOff->position()), 12.0f) << f->name() << " left the bus elsewhere";
    }
}

// Where a stop's things stand across its road, in metres right of the road's centre line.
struct AcrossRoad {
    const MapLayout& map;
    const MapStop& stop;
    float operator()(Vec3 p) const {
        const Vec3 a = map.nodes[size_t(stop.place.from)].position, b = map.nodes[size_t(stop.place.to)].position;
        const Vec3 right = cross(Vec3::up(), map.direction(stop.place.from, stop.place.to));
        return dot(p - lerp(a, b, stop.place.t), right);
    }
};

// The bay lies against the kerb in front of the shelter: a bus parked in it has the kerb at its
// door, the gate holds all four markers, and the figures wait and leave on the sidewalk.
TEST_F(LevelSceneFixture, EveryBayLiesAgainstTheKerbInFrontOfItsShelter) {
    load(kDayLevelScene, 0);
    frame();
    const MapLayout map = MapLayout::load(MapLayout::defaultPath());
    const float kerb = map.roadWidth * 0.5f, sidewalkBack = kerb + 0.4f + map.sidewalk;
    ASSERT_EQ(stopContainer()->childCount(), map.stops.size());
    for (size_t i = 0; i < map.stops.size(); ++i) {
        GameObject* stop = stopContainer()->child(i);
        ASSERT_EQ(stop->name(), map.stops[i].name);
        SCOPED_TRACE(stop->name());
        const AcrossRoad across{map, map.stops[i]};
        const float busSide = across(stop->position()) + kBusWidth * 0.5f;
        EXPECT_GT(kerb - busSide, 0.2f) << "a bus parked in the bay rubs the kerb";
        EXPECT_LT(kerb - busSide, 1.0f) << "a bus parked in the bay stands out in the road";

        const BoxCollider* gate = stop->child(0)->getComponent<BoxCollider>();
        ASSERT_NE(gate, nullptr);
        for (int k = 1; k <= 4; ++k) {
            GameObject* m = stop->child(1)->find("Marker" + std::to_string(k));
            ASSERT_NE(m, nullptr);
            ASSERT_EQ(m->tag(), "park" + std::to_string(k));
            EXPECT_LT(across(m->position()), kerb) << "park" << k << " is on the sidewalk";
            EXPECT_GT(across(m->position()), kerb - 2 * kBayHalfWidth - kBayKerbGap) << "park" << k;
            const Vec3 in = stop->child(0)->inverseTransformPoint(m->position()) - gate->center;
            EXPECT_TRUE(std::abs(in.x) < gate->size.x * 0.5f && std::abs(in.z) < gate->size.z * 0.5f)
                << "the gate does not hold park" << k;
        }
        GameObject* shelter = stop->find("Shelter");
        ASSERT_NE(shelter, nullptr);
        EXPECT_GT(across(shelter->position()), kerb);
        EXPECT_LT(across(shelter->position()), sidewalkBack);
        EXPECT_LT(std::abs(dot(shelter->position() - stop->position(), stop->forward())), 5.0f);
        for (GameObject* group : stop->find("passengers")->children())
            for (GameObject* f : group->children())
                EXPECT_GT(across(f->position()), kerb + 0.4f) << f->path() << " waits off the sidewalk";
        const float drop = across(stop->find("DropOff")->position());
        EXPECT_TRUE(drop > kerb + 0.4f && drop < sidewalkBack) << "the drop-off is off the sidewalk";
    }
}

// Where a road runs into a junction with no road straight on, a bus that runs on meets something
// solid within a few metres of the sidewalk, never open ground down to the water.
TEST_F(LevelSceneFixture, ARoadEndingAtAJunctionMeetsABarrier) {
    load(kDayLevelScene, 0);
    frame();
    const MapLayout map = MapLayout::load(MapLayout::defaultPath());
    auto* physics = world.service<PhysicsWorld>();
    ASSERT_NE(physics, nullptr);
    physics->queriesHitTriggers = false;
    int ends = 0;
    for (size_t n = 0; n < map.nodes.size(); ++n) {
        const MapNode& node = map.nodes[n];
        if (node.deadEnd) continue;
        std::vector<Vec3> out;
        for (int ri : node.roads) {
            const MapRoad& r = map.roads[size_t(ri)];
            out.push_back(map.direction(int(n), r.a == int(n) ? r.b : r.a));
        }
        for (const Vec3 d : out) {
            bool straightOn = false;
            for (const Vec3 o : out) straightOn |= dot(o, -d) > 0.9f;
            if (straightOn) continue;
            ++ends;
            // From the arriving lane and from the kerb side, at bumper height.
            for (float side : {map.laneWidth * 0.5f, map.roadWidth * 0.5f - 1.0f}) {
                const Vec3 from = node.position + d * 20 - cross(Vec3::up(), d) * side + Vec3{0, 0.6f, 0};
                // Traffic and buses move off; only what stands there counts.
                RaycastHit hit;
                float travelled = 0;
                bool found = physics->raycast(from, -d, 60, hit);
                while (found && hit.body) {
                    travelled += hit.distance + 0.05f;
                    found = physics->raycast(from - d * travelled, -d, 60 - travelled, hit);
                }
                ASSERT_TRUE(found) << node.id << ": nothing ahead of a bus running on";
                const float at = travelled + hit.distance;
                EXPECT_LT(at, 20 + map.roadWidth * 0.5f + 0.4f + map.sidewalk + 2.0f) << node.id;
                EXPECT_GT(at, 20 + map.roadWidth * 0.5f)
                    << node.id << ": " << hit.collider->path() << " blocks the junction";
            }
        }
    }
    EXPECT_GE(ends, 4) << "the shipped city has corners and T-junctions";
}

// The door view, once the bus is in the bay, sees the door over the shelter's front: no part of
// the shelter or the stop sign stands between them, and no figure walks through the lens while
// the passengers board.
TEST_P(LevelStops, TheDoorViewSeesTheDoorAndNoFigureWalksThroughIt) {
    GameObject* stop = openStop(1);
    ASSERT_TRUE(serve(stop));
    frames(150);
    auto* follow = world.findComponent<SmoothFollow1>();
    ASSERT_NE(follow, nullptr);
    GameObject* cam = &follow->gameObject();
    GameObject* door = bus()->find("DoorTarget");
    ASSERT_NE(door, nullptr);
    GameObject* shelter = stop->find("Shelter");
    // The shelter's and the sign's room in shelter space: x across (+ away from the road), y up, z along.
    struct Room {
        Vec3 lo, hi;
    };
    const Room rooms[] = {{{-1.1f, 0, -2.5f}, {1.1f, 2.7f, 2.5f}}, {{-1.35f, 0, 3.05f}, {-0.45f, 3.2f, 3.35f}}};
    const Vec3 eye = cam->position(), target = door->position() + Vec3{0, 1.2f, 0};
    EXPECT_GT(eye.y - stop->position().y, 2.5f) << "the door view is not above the heads";
    for (int k = 0; k <= 40; ++k) {
        const Vec3 p = shelter->inverseTransformPoint(lerp(eye, target, float(k) / 40));
        for (const Room& r : rooms)
            EXPECT_FALSE(p.x > r.lo.x && p.x < r.hi.x && p.y > r.lo.y && p.y < r.hi.y && p.z > r.lo.z && p.z < r.hi.z)
                << "the shelter or the sign hides the door at " << k << "/40";
    }
    world.findComponent<GameControler>()->BusDoor();
    float nearest = 1e9f;
    runUntil(
        [&] {
            for (GameObject* f : world.findAllWithTag("passenger"))
                if (f->activeInHierarchy()) nearest = std::min(nearest, distance(f->position(), cam->position()));
            return busWorking()->vehicleControls->activeSelf();
        },
        3000);
    EXPECT_GT(nearest, 2.0f) << "a figure walked through the door view";
}

// The free bus and the last one.
INSTANTIATE_TEST_SUITE_P(Buses, LevelStops, ::testing::Values(0, buses::kBusCount - 1));

// Every bus, driven into a drawn stop's bay the wrong way, gets the warning and nothing else: the
// stop is not served and the level goes on; the right way in serves it.
class WrongWayIn : public LevelSceneFixture, public ::testing::WithParamInterface<int> {};

TEST_P(WrongWayIn, WarnsAndNeitherServesNorEndsTheLevel) {
    load(kDayLevelScene, 1, GetParam());
    frame();
    ASSERT_NE(LevelManager::lastparking.get(), nullptr);
    GameObject* stop = LevelManager::lastparking.get();
    auto turnedRound = [&](float along) {
        placeBusAtStop(stop, along);
        bus()->setRotation(Quat::angleAxis(180, Vec3::up()) * stop->rotation());
    };
    turnedRound(14);
    frames(2);
    turnedRound(0);
    frames(int(3.0 / kFrame));
    EXPECT_TRUE(busWorking()->TurnArround->activeSelf());
    EXPECT_EQ(busWorking()->taskTotal, 0);
    EXPECT_FALSE(world.findComponent<GameCompleteScript>()->done) << "the level ended at a bay entered the wrong way";
    EXPECT_TRUE(busWorking()->vehicleControls->activeSelf());

    placeBusAtStop(stop, 30);
    frames(2);
    EXPECT_TRUE(serve(stop));
}

INSTANTIATE_TEST_SUITE_P(Buses, WrongWayIn, ::testing::Range(0, buses::kBusCount));

// The level's pay shows at once in the cash readout beside the dialog that announces it.
TEST_F(LevelSceneFixture, TheCashReadoutShowsTheLevelsPay) {
    prefs->setInt(PrefKeys::cash, 200);
    load(kDayLevelScene, 1);
    frames(2);
    auto results = world.findComponents<GameCompleteScript>();
    ASSERT_EQ(results.size(), 1u);
    ASSERT_TRUE(results[0]->cashtext);
    EXPECT_EQ(results[0]->cashtext->text, "200");
    results[0]->LevelComplete();
    EXPECT_EQ(results[0]->cashtext->text, "1700");
}

}  // namespace
}  // namespace sl::test
