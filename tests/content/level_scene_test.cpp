// The shipped level scene at play: it starts and runs with its traffic and lights, every candidate
// stop can be driven into and served by every kind of bus, and its passengers board a bus, ride
// in it and leave it again at the next stop.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LevelSceneFixture.h"
#include "content/BusCatalogue.h"
#include "content/BusPrefab.h"
#include "driving/GameControler.h"
#include "level/GameCompleteScript.h"
#include "level/PassengerController.h"
#include "platform/core/World.h"
#include "platform/movers/AiCarController.h"
#include "platform/movers/WaypointPath.h"
#include "platform/ui/Text.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/PointLight.h"
#include "platform/visual/SceneLighting.h"
#include "content/MapLayout.h"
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
