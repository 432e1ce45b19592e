/*
 * Exercises three traffic car components in small worlds built by hand: one that holds a car while
 * the bus is ahead, one that stops and burns a car after enough contacts, and one that hands a
 * route to a controller and starts it. The fixtures share a base that owns the world and its
 * physics service and steps it frame by frame. Ray tests need the blocks in the physics world
 * before the look-out is switched on, while contact tests call the trigger handler directly with
 * contacts made by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/movers/AiCarController.h"
#include "platform/movers/NavAgent.h"
#include "platform/movers/WaypointMover.h"
#include "platform/movers/WaypointPath.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "traffic/DetectPlayerAhead.h"
#include "traffic/EnemyCars.h"
#include "traffic/TrafficCars.h"

namespace {

using sl::GameObject;
using sl::Vec3;

// Keeps the touched object and the object that owns its body apart, so a test can pass an untagged
// part together with the tagged bus it belongs to.
sl::Contact touch(GameObject* other, GameObject* body) {
    sl::Contact c;
    c.other = other;
    c.otherBody = body;
    return c;
}

struct TrafficWorld {
    sl::World world;
    TrafficWorld() { world.addService(std::make_unique<sl::PhysicsWorld>(world)); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.runFrame(sl::Time::kFixedStep);
    }
    // A solid box standing at `centre`; `tag` goes on the body's object, the collider sits on an
    // untagged child, as on a bus whose body is made of parts.
    GameObject* block(const std::string& name, const char* tag, Vec3 centre, Vec3 size) {
        GameObject* o = world.createObject(name);
        o->setTag(tag);
        o->setPosition(centre);
        sl::Rigidbody::ensureKinematic(*o);
        world.createObject("Body", o)->addComponent<sl::BoxCollider>()->size = size;
        return o;
    }
    // The waypoints are made as children before the path component is added, in travel order. The
    // loop flag is left at its default.
    sl::WaypointPath* route(const std::vector<Vec3>& points) {
        GameObject* r = world.createObject("Route");
        for (Vec3 p : points) world.createObject("wp", r)->setPosition(p);
        return r->addComponent<sl::WaypointPath>();
    }
};

// A waypoint-mover car at the origin facing +z with its three front markers 2.5 m ahead of its
// centre, 1.5 m apart; it cruises at 6 m/s.
struct WatchfulCar : TrafficWorld {
    GameObject* car = nullptr;
    sl::NavAgent* agent = nullptr;
    sl::DetectPlayerAhead* detect = nullptr;

    WatchfulCar() {
        car = world.createObject("Car");
        agent = car->addComponent<sl::NavAgent>();
        agent->speed = 6;
        agent->radius = 1;
        car->addComponent<sl::WaypointMover>();
        detect = car->addComponent<sl::DetectPlayerAhead>();
        auto marker = [&](const char* name, float x) {
            GameObject* m = world.createObject(name, car);
            // Local to the car, which stands at the origin unturned, so the markers are also at z
            // 2.5 in the world. Their height of 0.5 m is that of the centres of the blocks the
            // tests put in front.
            m->setLocalPosition({x, 0.5f, 2.5f});
            return m;
        };
        detect->center = marker("center", 0);
        detect->left = marker("left", -1.5f);
        detect->right = marker("right", 1.5f);
        // The look-out waits until the blocks are in the physics world.
        detect->setEnabled(false);
    }
    // Call this once all blocks are placed. The two frames run with the look-out off, and the log
    // is cleared last so that the line counts cover only the frames a test measures.
    void start() {
        frames(2);
        detect->setEnabled(true);
        world.log().clearMemory();
    }
    // Agent speed after each of `n` frames.
    std::vector<float> speeds(int n) {
        std::vector<float> out;
        for (int i = 0; i < n; ++i) {
            frames(1);
            out.push_back(agent->speed);
        }
        return out;
    }
};

TEST(DetectPlayerAhead, HoldsOnAlternateFramesWhileTheFirstRayToHitMeetsTheBus) {
    // Blocks are 0.6 m wide, so each stands in front of one ray only. `ahead` is the gap from the
    // markers to the block's near face.
    struct Block {
        const char* tag;
        float x, ahead;
    };
    struct Case {
        const char* name;
        std::vector<Block> blocks;
        std::vector<float> speeds;
    };
    // The order of the rays is centre, left, right, and the first one to hit anything decides. An
    // untagged car on an earlier ray therefore hides the bus from a later one, and the speed stays
    // at 6.
    const Case cases[] = {
        {"bus 8 ahead of the centre ray", {{"Player", 0, 8}}, {0, 6, 0, 6}},
        {"bus 12 ahead: out of reach", {{"Player", 0, 12}}, {6, 6, 6, 6}},
        {"bus on the left ray", {{"Player", -1.5f, 8}}, {0, 6, 0, 6}},
        {"bus on the right ray", {{"Player", 1.5f, 8}}, {0, 6, 0, 6}},
        {"a car on the centre ray masks the bus on the left", {{"Untagged", 0, 5}, {"Player", -1.5f, 8}}, {6, 6, 6, 6}},
        {"the left ray comes before the right", {{"Untagged", -1.5f, 5}, {"Player", 1.5f, 8}}, {6, 6, 6, 6}},
        {"an open road", {}, {6, 6, 6, 6}},
    };
    for (const Case& c : cases) {
        WatchfulCar w;
        // The centre lies 2.5 m to the markers, plus the gap, plus half the block's 1 m depth. A
        // gap of 8 gives z 11 with the near face at 10.5; a gap of 12 gives z 15.
        for (const Block& b : c.blocks) w.block("Block", b.tag, {b.x, 0.5f, 2.5f + b.ahead + 0.5f}, {0.6f, 2, 1});
        w.start();
        EXPECT_EQ(w.speeds(4), c.speeds) << c.name;
        // Each frame at speed 0 must log one line and the others none, so {0, 6, 0, 6} expects two
        // lines in the whole log.
        const size_t holds = size_t(std::count(c.speeds.begin(), c.speeds.end(), 0.0f));
        EXPECT_EQ(w.world.log().count("speeeeed : 0"), holds) << c.name;
        EXPECT_EQ(w.world.log().lines().size(), holds) << c.name;
        // The remembered speed must still be the cruising speed after a hold; had the 0 been
        // stored over it, the car could not return to 6.
        EXPECT_EQ(w.detect->prevspeed, 6) << c.name;
    }
}

// The bus starts with its near face 8 m ahead of the markers and is then moved to 37 m, out of
// reach. One frame at 6 would follow a hold anyway, so five in a row are needed to show that the
// holding has ended.
TEST(DetectPlayerAhead, OnceTheBusHasGoneTheCruisingSpeedStays) {
    WatchfulCar w;
    GameObject* bus = w.block("Bus", "Player", {0, 0.5f, 11}, {2.5f, 2, 1});
    w.start();
    EXPECT_EQ(w.speeds(1), std::vector<float>{0});
    bus->setPosition({0, 0.5f, 40});
    EXPECT_EQ(w.speeds(5), (std::vector<float>{6, 6, 6, 6, 6}));
}

// An AI car on a 200 m straight route, its "Fire" child hidden.
struct CarOnRoute : TrafficWorld {
    GameObject* car = nullptr;
    sl::AiCarController* ai = nullptr;
    GameObject* fire = nullptr;
    CarOnRoute() {
        sl::WaypointPath* r = route({{0, 0, 0}, {0, 0, 200}});
        car = world.createObject("Car");
        ai = car->addComponent<sl::AiCarController>();
        ai->maxSpeed = 10;
        ai->route = r;
        fire = world.createObject("Fire", car);
        fire->setActive(false);
    }
};

// A contact takes one point off and the car stops once the result is zero or less. Health 5 lasts
// until the fifth contact, while 1, 0 and -3 all end at the first. No frame is run, so the effects
// must happen inside the handler.
TEST(EnemyCars, StopsAndBurnsWhenItsHealthRunsOut) {
    struct Case {
        int health;
        int contactsBeforeFire;
    };
    for (const Case c : {Case{5, 5}, Case{1, 1}, Case{0, 1}, Case{-3, 1}}) {
        CarOnRoute w;
        auto* enemy = w.car->addComponent<sl::EnemyCars>();
        enemy->EnemyHealth = c.health;
        GameObject* bus = w.world.createObject("Bus");
        bus->setTag("Player");
        GameObject* busPart = w.world.createObject("Mirror", bus);  // a collider of the bus, untagged
        GameObject* wall = w.world.createObject("Wall");
        wall->setTag("over");
        // All four contacts carry the bus as the body, yet neither the untagged mirror nor the
        // wall may cost health. This shows that the tag is read from the touched object, not from
        // its body.
        for (GameObject* other : {busPart, wall, busPart, wall}) enemy->onTriggerBegin(touch(other, bus));
        EXPECT_EQ(enemy->EnemyHealth, c.health) << "only the Player-tagged collider's object counts";
        // Goes one contact past the stop to check that a burning car stays stopped and its fire
        // stays lit.
        for (int i = 1; i <= c.contactsBeforeFire + 1; ++i) {
            enemy->onTriggerBegin(touch(bus, bus));
            const bool stopped = i >= c.contactsBeforeFire;
            EXPECT_EQ(w.fire->activeSelf(), stopped) << "health " << c.health << ", contact " << i;
            EXPECT_EQ(w.ai->maxSpeed, stopped ? 0.0f : 10.0f) << "health " << c.health << ", contact " << i;
        }
        // Health goes on falling after the stop: 5 ends at 5 - 5 - 1 = -1, and -3 ends at -3 - 1 -
        // 1 = -5.
        EXPECT_EQ(enemy->EnemyHealth, c.health - c.contactsBeforeFire - 1);
    }
}

// The car must be moving at more than 5 before the contact, or standing still afterwards would
// prove nothing. It then gets 100 frames to come to rest, and its position must be exactly the
// same 500 frames later.
TEST(EnemyCars, ABurningCarStaysWhereItStopped) {
    CarOnRoute w;
    auto* enemy = w.car->addComponent<sl::EnemyCars>();
    enemy->EnemyHealth = 1;
    GameObject* bus = w.world.createObject("Bus");
    bus->setTag("Player");
    w.frames(100);
    ASSERT_GT(w.ai->currentSpeed(), 5);
    enemy->onTriggerBegin(touch(bus, bus));
    w.frames(100);
    const Vec3 stoppedAt = w.car->position();
    EXPECT_EQ(w.ai->currentSpeed(), 0);
    w.frames(500);
    EXPECT_EQ(w.car->position(), stoppedAt);
    EXPECT_TRUE(w.fire->activeSelf());
}

TEST(TrafficCars, GivesTheRouteAndStartsADisabledController) {
    TrafficWorld w;
    sl::WaypointPath* r = w.route({{0, 0, 0}, {0, 0, 100}});
    GameObject* car = w.world.createObject("Car");
    auto* ai = car->addComponent<sl::AiCarController>();
    ai->setEnabled(false);
    auto* tc = car->addComponent<sl::TrafficCars>();
    tc->wauPointContainer = r;
    tc->aiController = ai;
    // Setting the fields alone must not pass the route on; the handover is expected in the first
    // frame.
    EXPECT_FALSE(ai->route);
    w.frames(1);
    EXPECT_TRUE(ai->enabled());
    EXPECT_EQ(ai->route.get(), r);
    // An enabled controller with a route could still stand still, so the car also has to cover
    // more than 5 m.
    w.frames(100);
    EXPECT_GT(car->position().z, 5);
}

}  // namespace
