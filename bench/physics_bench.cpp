// One physics step of a busy street: the driven bus, 50 kinematic traffic cars going round their
// loops (each with a solid body and a trigger volume) and 200 static trigger volumes (stops,
// markers, signal lines) spread over the same streets, so that contacts begin, stay and end.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehiclePhysics.h"

namespace {

// Drives its kinematic car round a circle, a step at a time, as a mover would.
class Circler : public sl::Component {
public:
    sl::Vec3 centre;
    float radius = 20;
    float angle = 0;
    float rate = 0.4f;  // radians per second

    void onPhysicsStep() override {
        angle += rate * time().fixedDeltaTime;
        const sl::Vec3 at = centre + sl::Vec3{std::cos(angle), 0, std::sin(angle)} * radius;
        gameObject().setPosition(at);
        gameObject().setRotation(sl::Quat::lookRotation({-std::sin(angle), 0, std::cos(angle)}));
    }
};

class Street {
public:
    Street() {
        physics = world.addService(std::make_unique<sl::PhysicsWorld>(world));
        sl::GameObject* ground = world.createObject("ground");
        ground->setPosition({0, -0.5f, 0});
        ground->addComponent<sl::BoxCollider>()->size = {2000, 1, 2000};

        bus = world.createObject("bus");
        bus->setPosition({0, 0.1f, 0});
        auto* shell = bus->addComponent<sl::BoxCollider>();
        shell->size = {2.55f, 2.7f, 12};
        shell->center = {0, 1.85f, 0.3f};
        auto* sensor = bus->addComponent<sl::BoxCollider>();
        sensor->size = {3, 3, 13};
        sensor->center = {0, 1.5f, 0.3f};
        sensor->isTrigger = true;
        vehicle = bus->addComponent<sl::VehiclePhysics>();

        for (int i = 0; i < 50; ++i) {
            sl::GameObject* car = world.createObject("car");
            auto* c = car->addComponent<Circler>();
            c->centre = {float(i % 10) * 30 - 135, 0.75f, float(i / 10) * 30 - 60};
            c->radius = 12 + float(i % 3) * 2;
            c->angle = float(i);
            car->setPosition(c->centre);
            car->addComponent<sl::Rigidbody>()->isKinematic = true;
            car->addComponent<sl::BoxCollider>()->size = {2, 1.5f, 4.5f};
            sl::GameObject* nose = world.createObject("nose", car);
            nose->setLocalPosition({0, 0, 2.5f});
            auto* t = nose->addComponent<sl::BoxCollider>();
            t->size = {2, 1.5f, 1};
            t->isTrigger = true;
        }
        for (int i = 0; i < 200; ++i) {
            sl::GameObject* marker = world.createObject("marker");
            marker->setPosition({float(i % 20) * 15 - 150, 1, float(i / 20) * 15 - 75});
            auto* t = marker->addComponent<sl::BoxCollider>();
            t->size = {4, 2, 4};
            t->isTrigger = true;
        }
        // Settle, get the bus rolling and turning, and let the contacts build up.
        for (int i = 0; i < 200; ++i) frame();
    }

    void frame() {
        vehicle->drive(0.4f, 0.6f, 0, 0);
        world.runFrame(sl::Time::kFixedStep);
    }

    sl::World world;
    sl::PhysicsWorld* physics = nullptr;
    sl::GameObject* bus = nullptr;
    sl::VehiclePhysics* vehicle = nullptr;
};

// A whole frame holding one fixed step: the cars' movement, the bus's inputs, the step and its
// contact reports.
void BM_PhysicsStep(benchmark::State& state) {
    Street street;
    for (auto _ : state) street.frame();
    state.counters["contact_pairs"] = double(street.physics->contactPairCount());
    state.counters["bus_kmh"] = double(street.vehicle->forwardSpeed() * 3.6f);
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

// Rays as the traffic cars cast them: three short look-aheads per car.
void BM_Raycasts150(benchmark::State& state) {
    Street street;
    sl::RaycastHit hit;
    for (auto _ : state) {
        int hits = 0;
        for (int i = 0; i < 150; ++i) {
            const float a = float(i) * 0.7f;
            hits += street.physics->raycast({float(i % 10) * 30 - 135, 1, float(i / 15) * 15 - 60},
                                            {std::cos(a), 0, std::sin(a)}, 10, hit);
        }
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_Raycasts150)->Unit(benchmark::kMicrosecond);

}  // namespace
