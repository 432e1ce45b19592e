/*
 * Drives a TrafficSpawner through whole frames of a small world and checks what it creates, keeps
 * and removes around a player. Two scene templates, a car and a walker, are registered at
 * start-up, and the fixture hands their names to the spawner with three roads, one footpath and
 * low caps. Tests then step the world and read the spawner's lists of spawned objects, mostly
 * after moving the player, pausing time or editing a template. The last two tests step little or
 * not at all and look at which spawner a world reports as current.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "MoverFixture.h"
#include "platform/movers/AiCarController.h"
#include "platform/movers/NavAgent.h"
#include "platform/movers/SignalStopLine.h"
#include "platform/movers/TrafficSpawner.h"
#include "platform/movers/TrafficVehicleController.h"
#include "platform/movers/WaypointMover.h"

namespace sl::test {
namespace {

// Registered during static initialisation, so both names are known before a fixture asks for them;
// the returned true only gives the constant a value.
const bool templates = [] {
    SceneRegistry::addTemplate("spawner-test-car", [](World& w, GameObject* parent) {
        GameObject* car = w.createObject("Car", parent);
        car->addComponent<AiCarController>();
        car->addComponent<TrafficVehicleController>();
        // Starts switched off, so that a copy with it switched on can only have got that state
        // from the edited template.
        w.createObject("Beacon", car)->setActive(false);
        return car;
    });
    SceneRegistry::addTemplate("spawner-test-walker", [](World& w, GameObject* parent) {
        GameObject* p = w.createObject("Walker", parent);
        p->addComponent<NavAgent>()->speed = 1.5f;
        p->addComponent<WaypointMover>();
        return p;
    });
    return true;
}();

// The player stands at the origin. A square road of side 300 around it lies wholly inside the
// spawn ring (60..250 m), a road through the origin only partly, and a road 1 km away not at all;
// a footpath square of side 200 runs inside the road.
class Spawner : public MoverFixture {
protected:
    Spawner() {
        player = object("Bus", {0, 0, 0});
        GameObject* holder = world.createObject("Traffic");
        world.beginBuild();
        spawner = holder->addComponent<TrafficSpawner>();
        spawner->player = player;
        spawner->vehicleTemplates = {"spawner-test-car"};
        spawner->pedestrianTemplates = {"spawner-test-walker"};
        // Distances from the origin: the square road runs from 150 m at mid-side to about 212 m at
        // its corners. The road at z = 4 is too near wherever x is within about 60 m of 0, and its
        // ends lie at 240 m. The last road starts at 1000 m.
        spawner->vehicleRoutes = {square(150), route({{-240, 0, 4}, {240, 0, 4}}),
                                  route({{1000, 0, 0}, {1000, 0, 300}})};
        spawner->pedestrianPaths = {square(100)};
        // With no wait between spawns a single running step already produces something, which the
        // pause test relies on.
        spawner->spawnInterval = 0;
        spawner->maxVehicles = 6;
        spawner->maxPedestrians = 3;
        world.endBuild();
    }
    // The corner order matters: the first leg goes from -x to +x along the south side, and the
    // stop line test faces its line that way.
    WaypointPath* square(float half) {
        return route({{-half, 0, -half}, {half, 0, -half}, {half, 0, half}, {-half, 0, half}}, true);
    }
    static float fromOrigin(const GameObject& o) { return ground(o.position(), {0, 0, 0}); }

    GameObject* player;
    TrafficSpawner* spawner;
};

TEST_F(Spawner, FillsTheRingUpToItsCapsAndOnlyThere) {
    std::set<const GameObject*> seen;
    for (int f = 0; f < 200; ++f) {
        step();
        ASSERT_LE(spawner->vehicleCount(), 6u);
        ASSERT_LE(spawner->pedestrianCount(), 3u);
        for (const auto* list : {&spawner->spawnedVehicles(), &spawner->spawnedPedestrians()})
            for (const ObjRef& o : *list) {
                // The set spans all frames, so an object gets past this line only in the frame it
                // is first seen.
                if (!seen.insert(o.get()).second) continue;
                // Checked in the frame it appears, before it has moved.
                EXPECT_GE(fromOrigin(*o), 60);
                EXPECT_LE(fromOrigin(*o), 250);
            }
    }
    EXPECT_EQ(spawner->vehicleCount(), 6u);
    EXPECT_EQ(spawner->pedestrianCount(), 3u);
    // Six vehicles and three pedestrians; a replacement would normally add a tenth pointer.
    EXPECT_EQ(seen.size(), 9u) << "nothing is replaced while everything stays in the ring";
}

TEST_F(Spawner, NewVehiclesKeepClearOfTheOthers) {
    spawner->maxVehicles = 20;
    std::vector<Vec3> before;
    for (int f = 0; f < 60; ++f) {
        const size_t had = spawner->spawnedVehicles().size();
        step();
        const auto& now = spawner->spawnedVehicles();
        // Entries from the old size onwards are the new ones, as additions go to the end of the
        // list.
        for (size_t i = had; i < now.size(); ++i)
            for (Vec3 p : before) EXPECT_GE(ground(now[i]->position(), p), spawner->clearance - 12.0f * 0.02f);
        before.clear();
        for (const ObjRef& o : now) before.push_back(o->position());
    }
    EXPECT_GT(spawner->vehicleCount(), 6u);
}

TEST_F(Spawner, RemovesWhatFallsOutsideTheRingAndRefillsAroundThePlayer) {
    step(100);
    // A copy, because the spawner's own list changes as it removes objects.
    std::vector<ObjRef> old = spawner->spawnedVehicles();
    for (const ObjRef& o : spawner->spawnedPedestrians()) old.push_back(o);
    ASSERT_EQ(old.size(), 9u);
    // The nearest old route ends at x = 240, some 760 m away, so all nine objects are beyond the
    // ring's 250 m.
    player->setPosition({1000, 0, 150});  // beside the far road only
    step();
    for (const ObjRef& o : old) EXPECT_FALSE(o) << "destroyed";
    step(100);
    EXPECT_EQ(spawner->pedestrianCount(), 0u) << "no footpath near";
    ASSERT_GT(spawner->vehicleCount(), 0u);
    // Accepts x from 999 to 1005, centred 2 m to the side of the route's own line at 1000.
    for (const ObjRef& o : spawner->spawnedVehicles()) EXPECT_NEAR(o->position().x, 1002, 3) << "on the far road";
}

TEST_F(Spawner, NothingNewWhileTheGameIsPaused) {
    world.setTimeScale(0);
    step(50);
    EXPECT_EQ(spawner->vehicleCount() + spawner->pedestrianCount(), 0u);
    world.setTimeScale(1);
    step();
    EXPECT_GT(spawner->vehicleCount() + spawner->pedestrianCount(), 0u);
}

// Edits the dormant template object before the first step, covering plain fields, a component's
// enabled flag and a child's active flag. The copies must carry all of these, yet be active
// themselves and have a route.
TEST_F(Spawner, ChangesToATemplateCarryOverToWhatIsSpawnedFromIt) {
    GameObject* tpl = spawner->vehicleTemplateObjects().at(0);
    EXPECT_FALSE(tpl->activeInHierarchy()) << "templates lie dormant";
    tpl->getComponent<AiCarController>()->maxSpeed = 3;
    tpl->getComponent<TrafficVehicleController>()->hornInterval = 9;
    tpl->getComponent<TrafficVehicleController>()->setEnabled(false);
    tpl->find("Beacon")->setActive(true);
    step(30);
    ASSERT_GT(spawner->vehicleCount(), 0u);
    for (const ObjRef& car : spawner->spawnedVehicles()) {
        EXPECT_TRUE(car->activeInHierarchy());
        EXPECT_EQ(car->getComponent<AiCarController>()->maxSpeed, 3);
        EXPECT_EQ(car->getComponent<TrafficVehicleController>()->hornInterval, 9);
        EXPECT_FALSE(car->getComponent<TrafficVehicleController>()->enabled());
        EXPECT_TRUE(car->find("Beacon")->activeSelf());
        EXPECT_TRUE(car->getComponent<AiCarController>()->route) << "sent on its route";
    }
}

TEST_F(Spawner, VehiclesDriveTheirRoutesAndPedestriansWalkTheirPaths) {
    step(40);
    std::vector<std::pair<ObjRef, Vec3>> start;
    for (const auto* list : {&spawner->spawnedVehicles(), &spawner->spawnedPedestrians()})
        for (const ObjRef& o : *list) start.push_back({o, o->position()});
    ASSERT_EQ(start.size(), 9u);
    step(steps(6));
    WaypointPath* footpath = spawner->pedestrianPaths[0].get();
    for (auto& [o, from] : start) {
        ASSERT_TRUE(o);
        EXPECT_GT(ground(o->position(), from), 2.0f) << o->name();
        // Only the walker template has a WaypointMover, so this picks out the pedestrians.
        // Projecting the position onto the path and back gives the path point to measure from.
        if (o->getComponent<WaypointMover>()) {
            EXPECT_LT(ground(o->position(), footpath->pointAt(footpath->project(o->position()))), 0.5f)
                << "on its path";
        }
    }
}

TEST_F(Spawner, TakesAwayCarsStuckOutOfSightButNotOnesStoppedForGood) {
    // A light that never changes on the south side of the square road.
    GameObject* lamp = world.createObject("Red");
    auto* line = object("Stop line", {0, 0, -150})->addComponent<SignalStopLine>();
    line->gameObject().setEulerAngles({0, 90, 0});  // facing +x, the way traffic runs there
    // The lamp is never switched off, so the line holds traffic for the whole test.
    line->stopLamps = {lamp};
    spawner->stuckTimeout = 5;
    step(steps(2));
    ASSERT_EQ(spawner->vehicleCount(), 6u);
    // Held by a copied reference, which stays usable for the check below while the list changes.
    const ObjRef burning = spawner->spawnedVehicles()[0];
    burning->getComponent<AiCarController>()->maxSpeed = 0;

    std::set<const GameObject*> ever;
    auto note = [&] {
        for (const ObjRef& o : spawner->spawnedVehicles()) ever.insert(o.get());
    };
    for (int i = 0; i < steps(90); ++i) {
        step();
        note();
    }
    EXPECT_TRUE(burning) << "a car stopped for good stays";
    // Six cars existed at the start, so more than seven means at least two newcomers.
    EXPECT_GT(ever.size(), 7u) << "cars queued at the light were replaced";

    // Within sight of the bus, a queue stays as it is.
    world.destroy(burning.get());
    // About 32 m from the stop line and 10 m beside the road, so the queue forms close to the bus.
    player->setPosition({-30, 0, -140});
    step(steps(60));
    std::vector<ObjRef> queued;
    for (const ObjRef& o : spawner->spawnedVehicles())
        if (o->getComponent<TrafficVehicleController>()->secondsStuck() > 0 &&
            ground(o->position(), player->position()) < 50)
            queued.push_back(o);
    ASSERT_FALSE(queued.empty());
    // Six times the 5 s stuck timeout: cars judged by time alone would be gone by now.
    step(steps(30));
    for (const ObjRef& o : queued) EXPECT_TRUE(o);
}

TEST_F(Spawner, TheLatestSpawnerIsTheCurrentOne) {
    EXPECT_EQ(TrafficSpawner::current(world), spawner);
    auto* second = world.createObject("Other")->addComponent<TrafficSpawner>();
    EXPECT_EQ(TrafficSpawner::current(world), second);
    second->makeCurrent();
    spawner->makeCurrent();
    EXPECT_EQ(TrafficSpawner::current(world), spawner);
    world.destroy(&spawner->gameObject());
    step();
    // The second spawner still exists, but does not take over when the current one is destroyed.
    EXPECT_EQ(TrafficSpawner::current(world), nullptr);
}

// Each world has its own: a spawner made in another world (the menu's city, a second test) is not
// the one this world's traffic reads the player from.
TEST_F(Spawner, AnotherWorldsSpawnerIsNotThisWorldsCurrentOne) {
    World other;
    auto* theirs = other.createObject("Theirs")->addComponent<TrafficSpawner>();
    EXPECT_EQ(TrafficSpawner::current(other), theirs);
    // The other world's spawner was added later, so a record shared between worlds would name that
    // one here.
    EXPECT_EQ(TrafficSpawner::current(world), spawner);
}

}  // namespace
}  // namespace sl::test
