/*
 * Tests that the traffic spawner centres on the bus stored in preferences and carries the stored
 * sounds setting over to its cars. Two templates registered at program start supply a car with six
 * labelled sound sources and a walker with one. A test constructs LevelTraffic, writes
 * preferences, calls build(), then runs frames and inspects what the spawner holds. The globals
 * `start` and `switches` connect the template builder and the recording channels to the test
 * bodies, and the LevelTraffic constructor resets both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioChannel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/movers/AiCarController.h"
#include "platform/movers/NavAgent.h"
#include "platform/movers/TrafficVehicleController.h"
#include "platform/movers/WaypointMover.h"
#include "platform/movers/WaypointPath.h"
#include "platform/prefs/Preferences.h"
#include "platform/services/Services.h"
#include "traffic/TrafficSpawnerHookup.h"

namespace {

using sl::GameObject;
using sl::Vec3;

// Every switch of a sound source that the channels see, as "-horn" / "+horn".
std::vector<std::string> switches;

// The label must be set before the first switch that matters, because an entry is put together at
// the moment of the switch.
struct RecordingChannel : sl::AudioChannel {
    std::string label;
    void onEnable() override {
        AudioChannel::onEnable();
        switches.push_back("+" + label);
    }
    void onDisable() override {
        AudioChannel::onDisable();
        switches.push_back("-" + label);
    }
};

// How the templates' sources start: the horn and the crash switched off, or all alike.
enum class Start { Mixed, AllOn, AllOff };
// Read whenever the car template is built, so a test has to set it after constructing
// LevelTraffic, which puts it back to Mixed, and before build().
Start start = Start::Mixed;

// The bool exists for its initializer, which registers both names before main() runs, so build()
// can refer to them by string.
const bool registered = [] {
    sl::SceneRegistry::addTemplate("hookup-test-car", [](sl::World& w, GameObject* parent) {
        GameObject* car = w.createObject("Car", parent);
        car->addComponent<sl::AiCarController>();
        auto* v = car->addComponent<sl::TrafficVehicleController>();
        auto source = [&](const char* label) {
            auto* ch = w.createObject(label, car)->addComponent<RecordingChannel>();
            ch->label = label;
            std::string l = label;
            // Mixed leaves four sources on and two off, so neither setting finds the car already
            // in the expected state: sounds off has to change four, sounds on has to change the
            // horn and the crash.
            const bool on = start == Start::Mixed ? (l != "horn" && l != "crash") : start == Start::AllOn;
            ch->setEnabled(on);
            return ch;
        };
        // Created in another order than the order test expects (idle comes first here, doorclose
        // there), so a hookup that merely walked the children in sequence would fail it.
        v->idleEngineSound = source("idle");
        v->crashSound = source("crash");
        v->hornSound = source("horn");
        v->nitroSound = source("nitro");
        v->doorCloseSound = source("doorclose");
        v->doorOpenSound = source("dooropen");
        return car;
    });
    sl::SceneRegistry::addTemplate("hookup-test-walker", [](sl::World& w, GameObject* parent) {
        GameObject* p = w.createObject("Walker", parent);
        p->addComponent<sl::NavAgent>();
        p->addComponent<sl::WaypointMover>();
        // Starts off so that a hookup which wrongly switched pedestrians on as well would show up
        // when sounds are on.
        p->addComponent<sl::AudioChannel>()->setEnabled(false);
        return p;
    });
    return true;
}();

// Four buses 1 km apart along x, of which the bus holder shows the first; a looped road and a
// footpath run past all of them.
struct LevelTraffic {
    sl::World world;
    sl::Preferences* prefs = nullptr;
    GameObject* allVehicles = nullptr;
    sl::TrafficSpawnerHookup* spawner = nullptr;

    // Services go in first, since the preferences are one of them. The globals outlive a level,
    // and tests build several in a loop, so each level starts them afresh.
    LevelTraffic() {
        sl::installServices(world);
        prefs = world.service<sl::Preferences>();
        switches.clear();
        start = Start::Mixed;
    }
    // A rectangle 3600 m long and 20 m wide, reaching 300 m past the first bus (x = 0) and the
    // last (x = 3000), so each bus has route on both sides of it.
    sl::WaypointPath* loop(float z) {
        GameObject* r = world.createObject("Route");
        for (Vec3 p : {Vec3{-300, 0, z}, Vec3{3300, 0, z}, Vec3{3300, 0, z + 20}, Vec3{-300, 0, z + 20}})
            world.createObject("wp", r)->setPosition(p);
        auto* path = r->addComponent<sl::WaypointPath>();
        path->loop = true;
        return path;
    }
    // The scene, built in one batch as a scene load builds it.
    void build() {
        world.beginBuild();
        allVehicles = world.createObject("AllVehicles");
        for (int i = 0; i < 4; ++i) {
            GameObject* bus = world.createObject("Bus" + std::to_string(i), allVehicles);
            bus->setPosition({1000.0f * float(i), 0, 10});
            // Bus 0 stays the active one whatever the preference says, which lets a test tell the
            // chosen bus from the shown one.
            bus->setActive(i == 0);
        }
        spawner = world.createObject("TrafficSpawner")->addComponent<sl::TrafficSpawnerHookup>();
        spawner->AllVehicles = allVehicles;
        spawner->vehicleTemplates = {"hookup-test-car"};
        spawner->pedestrianTemplates = {"hookup-test-walker"};
        spawner->vehicleRoutes = {loop(0)};
        spawner->pedestrianPaths = {loop(-10)};
        spawner->spawnInterval = 0;
        spawner->maxVehicles = 8;
        spawner->maxPedestrians = 4;
        world.endBuild();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.runFrame(sl::Time::kFixedStep);
    }
    // This order serves only to line the six sources up with an expected vector; it is not the
    // order in which they are switched.
    static std::vector<sl::AudioChannel*> sources(const GameObject& car) {
        auto* v = car.getComponentInChildren<sl::TrafficVehicleController>(true);
        return {v->idleEngineSound.get(), v->crashSound.get(),     v->hornSound.get(),
                v->nitroSound.get(),      v->doorCloseSound.get(), v->doorOpenSound.get()};
    }
    static std::vector<bool> switchedOn(const GameObject& car) {
        std::vector<bool> out;
        for (auto* s : sources(car)) out.push_back(s->enabled());
        return out;
    }
};

TEST(TrafficSpawnerHookup, SpawnsAroundTheChosenBusWhateverTheHolderShows) {
    LevelTraffic level;
    level.prefs->setInt("vehicle", 2);
    level.build();
    auto* spawner = level.spawner;
    EXPECT_EQ(spawner->player.get(), level.allVehicles->child(2));
    EXPECT_EQ(sl::TrafficSpawner::current(level.world), spawner);
    level.frames(30);
    // Without these two checks the distance loops below would pass on empty lists.
    ASSERT_GT(spawner->vehicleCount(), 0u);
    ASSERT_GT(spawner->pedestrianCount(), 0u);
    const Vec3 bus = level.allVehicles->child(2)->position();
    for (auto& list : {spawner->spawnedVehicles(), spawner->spawnedPedestrians()})
        for (const sl::ObjRef& o : list) {
            // Measured on the ground plane, leaving height out. Bus 2 stands at x = 2000, so a car
            // spawned around bus 0 would be roughly 2000 m off and fail the 250 m limit.
            const float d = Vec3{o->position().x - bus.x, 0, o->position().z - bus.z}.length();
            EXPECT_GE(d, 60 - 15) << "a spawn may have moved a little toward the bus since";
            EXPECT_LE(d, 250);
        }
}

TEST(TrafficSpawnerHookup, TheSoundsSettingSwitchesTheTemplatesAndEverySpawnedVehicle) {
    struct Case {
        const char* name;
        int sounds;  // -1: not stored
        bool on;
    };
    // Only a stored 1 silences the cars; 0, 2 and a missing entry all leave them sounding.
    for (const Case c : {Case{"sounds off", 1, false}, Case{"sounds on", 0, true}, Case{"never set", -1, true},
                         Case{"any other value", 2, true}}) {
        LevelTraffic level;
        if (c.sounds >= 0) level.prefs->setInt("sounds", c.sounds);
        level.build();
        level.frames(30);
        auto* spawner = level.spawner;
        const std::vector<bool> expected(6, c.on);
        EXPECT_EQ(LevelTraffic::switchedOn(*spawner->vehicleTemplateObjects().at(0)), expected)
            << c.name << ": template";
        ASSERT_GT(spawner->vehicleCount(), 0u) << c.name;
        for (const sl::ObjRef& car : spawner->spawnedVehicles())
            EXPECT_EQ(LevelTraffic::switchedOn(*car), expected) << c.name << ": spawned";
        for (const sl::ObjRef& walker : spawner->spawnedPedestrians())
            EXPECT_FALSE(walker->getComponent<sl::AudioChannel>()->enabled()) << c.name << ": pedestrians untouched";
    }
}

TEST(TrafficSpawnerHookup, SourcesAreSwitchedInTheirFixedOrder) {
    struct Case {
        int sounds;
        std::vector<std::string> seen;
    };
    const Case cases[] = {
        {1, {"-doorclose", "-crash", "-horn", "-idle", "-nitro", "-dooropen"}},
        {0, {"+doorclose", "+crash", "+horn", "+idle", "+nitro", "+dooropen"}},
    };
    for (const Case& c : cases) {
        LevelTraffic level;
        // Set after the constructor, which would otherwise overwrite it. Starting from Mixed with
        // sounds at 1, the horn and crash would already be off and the list would come out two
        // entries short.
        start = c.sounds == 1 ? Start::AllOn : Start::AllOff;  // every source is switched, and so seen
        level.prefs->setInt("sounds", c.sounds);
        level.build();
        // Templates lie dormant and their channels report nothing; wake them to watch the order.
        level.spawner->vehicleTemplateObjects().at(0)->parent()->setActive(true);
        // Drops whatever building and waking the template logged, so the list begins with the
        // switches made during the next frame.
        switches.clear();
        level.frames(1);
        // Cars spawned in the same frame may log further entries, so only the first six are
        // compared. The min() keeps the range inside the vector when fewer arrive, and the
        // comparison then fails normally.
        std::vector<std::string> templateSwitches(switches.begin(),
                                                  switches.begin() + std::min<size_t>(6, switches.size()));
        EXPECT_EQ(templateSwitches, c.seen) << "sounds " << c.sounds;
    }
}

}  // namespace
