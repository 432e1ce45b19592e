// The cost of one frame of city traffic: 100 AI cars spawned on eight looped routes around the
// blocks of a 5 × 2 grid of signalled junctions (10 intersections, 40 stop lines), each car keeping
// to the lights, to the cars about it and clear of the player's bus, with the spawner keeping its
// ring. Physics included: the cars are kinematic bodies and the stop lines trigger volumes.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "../tests/traffic/TestTown.h"
#include "platform/audio/AudioChannel.h"
#include "platform/core/Time.h"
#include "platform/movers/TrafficSpawner.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

using sl::GameObject;
using sl::Vec3;

const bool templateRegistered = [] {
    sl::SceneRegistry::addTemplate("bench-traffic-car", [](sl::World& w, GameObject* parent) {
        GameObject* car = w.createObject("Car", parent);
        car->addComponent<sl::AiCarController>();
        auto* v = car->addComponent<sl::TrafficVehicleController>();
        for (auto* source : {&v->idleEngineSound, &v->crashSound, &v->hornSound, &v->nitroSound, &v->doorCloseSound,
                             &v->doorOpenSound})
            *source = car->addComponent<sl::AudioChannel>();
        return car;
    });
    return true;
}();

void BM_TrafficFrame(benchmark::State& state) {
    sl::World world;
    world.addService(std::make_unique<sl::PhysicsWorld>(world));
    sl::test::TestTown town(world);
    constexpr float kBlock = 100;
    for (int x = 0; x < 5; ++x)
        for (int z = 0; z < 2; ++z) town.intersection({kBlock * float(x), 0, kBlock * float(z)}, 10, 2, 6);

    GameObject* bus = world.createObject("Bus");
    bus->setTag("Player");
    bus->setPosition({150, 0, 50});
    sl::Rigidbody::ensureKinematic(*bus);
    bus->addComponent<sl::BoxCollider>()->size = {2.6f, 3, 12};

    world.beginBuild();
    auto* spawner = world.createObject("Traffic")->addComponent<sl::TrafficSpawner>();
    spawner->player = bus;
    spawner->vehicleTemplates = {"bench-traffic-car"};
    spawner->maxVehicles = 100;
    spawner->spawnInterval = 0;
    spawner->clearance = 10;
    for (int b = 0; b < 4; ++b) {
        const float x0 = kBlock * float(b), x1 = x0 + kBlock;
        const std::vector<Vec3> around = {{x0, 0, 0}, {x1, 0, 0}, {x1, 0, kBlock}, {x0, 0, kBlock}};
        spawner->vehicleRoutes.push_back(town.route(around, true));
        spawner->vehicleRoutes.push_back(town.route({around.rbegin(), around.rend()}, true));
    }
    world.endBuild();

    for (int f = 0; f < 60 * 120 && spawner->vehicleCount() < 100; ++f) world.runFrame(1.0 / 60);
    // Let the traffic settle into queues and flows before measuring.
    for (int f = 0; f < 60 * 20; ++f) world.runFrame(1.0 / 60);
    if (spawner->vehicleCount() != 100) state.SkipWithError("the spawner did not reach 100 cars");

    for (auto _ : state) world.runFrame(1.0 / 60);
    state.counters["cars"] = double(spawner->vehicleCount());
    // A town in gridlock would be cheap to run; show that it is not.
    int moving = 0;
    for (const sl::ObjRef& car : spawner->spawnedVehicles())
        moving += car->getComponent<sl::AiCarController>()->currentSpeed() > 0.5f;
    state.counters["moving"] = double(moving);
}

BENCHMARK(BM_TrafficFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
