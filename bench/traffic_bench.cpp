// The cost of one frame of city traffic: 50 to 400 AI cars spawned on looped routes (both ways)
// round blocks with a signalled junction at each corner; each car keeps to the lights, to the
// cars about it and clear of the player's bus, with the spawner keeping its ring. Physics
// included: the cars are kinematic bodies and the stop lines trigger volumes. The cost per car
// should stay flat as the town grows.
//
// The town grows by whole blocks of 25 cars, each block with its own four junctions and roads,
// so that every run has the same cars per kilometre of lane and the same signals per car (blocks
// sharing a road would put two routes in one lane, and the bigger towns, with more shared roads,
// would have the denser traffic). The bus stands parked at a kerb of the first block, where the
// cars that pass it look at it but none is held up behind it for the whole run.
//
// The blocks are long and the lanes thinly filled so that most cars are on the move, not queued
// at a red light: a queue is cheaper to run than a flow, and a town in gridlock would hide what
// the look-ups cost. `moving` is the share of cars above walking pace, averaged over the run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_TOGGLE_COLLECT
#endif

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
    const int cars = int(state.range(0));
    // 25 cars to a block's two loops: 50 cars on 2 x 1 blocks, 400 on 4 x 4.
    constexpr int kCarsPerBlock = 25;
    int sideX = 1, sideZ = 1;
    while (sideX * sideZ * kCarsPerBlock < cars) (sideX <= sideZ ? sideX : sideZ) *= 2;
    sl::World world;
    world.addService(std::make_unique<sl::PhysicsWorld>(world));
    sl::test::TestTown town(world);
    // Blocks of 500 m, 100 m of open ground between neighbours.
    constexpr float kBlock = 500, kPitch = 600;
    std::vector<std::vector<Vec3>> blocks;
    for (int bx = 0; bx < sideX; ++bx)
        for (int bz = 0; bz < sideZ; ++bz) {
            const float x0 = kPitch * float(bx), x1 = x0 + kBlock, z0 = kPitch * float(bz), z1 = z0 + kBlock;
            blocks.push_back({{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}});
            for (const Vec3& corner : blocks.back()) town.intersection(corner, 10, 2, 6);
        }

    // Along the first block's southern road, clear of its lanes.
    GameObject* bus = world.createObject("Bus");
    bus->setTag("Player");
    bus->setPosition({kBlock * 0.5f, 0, -town.laneOffset - 4});
    bus->setRotation(sl::Quat::lookRotation({1, 0, 0}));
    sl::Rigidbody::ensureKinematic(*bus);
    bus->addComponent<sl::BoxCollider>()->size = {2.6f, 3, 12};

    world.beginBuild();
    auto* spawner = world.createObject("Traffic")->addComponent<sl::TrafficSpawner>();
    spawner->player = bus;
    spawner->vehicleTemplates = {"bench-traffic-car"};
    spawner->maxVehicles = cars;
    spawner->spawnInterval = 0;
    spawner->clearance = 10;
    spawner->minDistance = 20;
    spawner->maxDistance = kPitch * float(std::max(sideX, sideZ)) * 1.5f;
    for (const std::vector<Vec3>& around : blocks) {
        spawner->vehicleRoutes.push_back(town.route(around, true));
        spawner->vehicleRoutes.push_back(town.route({around.rbegin(), around.rend()}, true));
    }
    world.endBuild();

    for (int f = 0; f < 60 * 120 && int(spawner->vehicleCount()) < cars; ++f) world.runFrame(1.0 / 60);
    // Let the traffic settle into queues and flows before measuring.
    for (int f = 0; f < 60 * 20; ++f) world.runFrame(1.0 / 60);
    if (int(spawner->vehicleCount()) != cars) state.SkipWithError("the spawner did not reach its count of cars");

    auto countMoving = [&] {
        int moving = 0;
        for (const sl::ObjRef& car : spawner->spawnedVehicles())
            moving += car->getComponent<sl::AiCarController>()->currentSpeed() > 0.5f;
        return moving;
    };
    double movingSum = 0;
    int samples = 0, frame = 0;
    // Under `valgrind --tool=callgrind --collect-atstart=no` only the measured frames count.
    CALLGRIND_TOGGLE_COLLECT;
    for (auto _ : state) {
        world.runFrame(1.0 / 60);
        if (++frame % 30 == 0) {
            state.PauseTiming();
            movingSum += countMoving();
            ++samples;
            state.ResumeTiming();
        }
    }
    CALLGRIND_TOGGLE_COLLECT;
    // Frames measured at this size by every run in this process (the library runs a benchmark
    // more than once to size it): what a profiler's counts are to be divided by.
    static std::map<int, double> measured;
    measured[cars] += double(state.iterations());
    state.counters["frames_in_process"] = measured[cars];
    state.counters["cars"] = double(spawner->vehicleCount());
    state.counters["per_car_us"] = benchmark::Counter(double(state.iterations()) * double(cars) / 1e6,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["moving"] = (samples ? movingSum / samples : double(countMoving())) / double(cars);
}

BENCHMARK(BM_TrafficFrame)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);

}  // namespace
