#pragma once
// The shipped level scene, built into a headless world as the game builds it.

#include <gtest/gtest.h>

#include <functional>

#include "content/LevelScene.h"
#include "content/MapLayout.h"
#include "level/BusWorking.h"
#include "level/LevelManager.h"
#include "level/PrefKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Preferences.h"
#include "platform/services/Services.h"

namespace sl::test {

class LevelSceneFixture : public ::testing::Test {
protected:
    // One frame is one physics step.
    static constexpr double kFrame = 0.02;

    LevelSceneFixture() {
        installServices(world);
        prefs = world.service<Preferences>();
    }

    // Builds the scene for `level` (0: a level number that draws no stops) with bus `bus`.
    void load(int scene, int level, int bus = 0) {
        prefs->setInt(PrefKeys::levelno, level);
        prefs->setInt(PrefKeys::vehicle, bus);
        world.loadSceneNow(scene);
    }

    void frame() { world.runFrame(kFrame); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    bool runUntil(const std::function<bool()>& done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }

    GameObject* bus() const { return world.findWithTag("Player"); }
    BusWorking* busWorking() const { return bus()->getComponent<BusWorking>(); }
    GameObject* stopContainer() const { return world.findPath("Parkings"); }

    // Puts the driven bus `along` metres from the stop's bay centre on its axis, facing its way,
    // at rest, as if it had driven there.
    void placeBusAtStop(GameObject* stop, float along) {
        GameObject* b = bus();
        b->setPosition(stop->position() + stop->forward() * along + Vec3{0, 0.1f, 0});
        b->setRotation(stop->rotation());
        if (auto* rb = b->getComponent<Rigidbody>()) {
            rb->setVelocity({});
            rb->setAngularVelocity({});
        }
    }
    // Through the gate the right way, then into the bay; true once the stop's completion step ran.
    bool serve(GameObject* stop) {
        const int served = busWorking()->taskTotal;
        placeBusAtStop(stop, -14);
        frames(2);
        placeBusAtStop(stop, 0);
        return runUntil([&] { return busWorking()->taskTotal > served && busWorking()->busdoorbtn->activeSelf(); }, 60);
    }

    World world;
    Preferences* prefs = nullptr;
};

// The shipped city's first road, as the kerb tests drive it: its two ends, the way along it and
// the way across to its right-hand kerb.
struct FirstRoad {
    MapLayout map;
    Vec3 a, b, road, right;
};
inline FirstRoad firstRoad() {
    FirstRoad f{MapLayout::load(MapLayout::defaultPath()), {}, {}, {}, {}};
    const MapRoad& r = f.map.roads[0];
    f.a = f.map.nodes[size_t(r.a)].position;
    f.b = f.map.nodes[size_t(r.b)].position;
    f.road = (f.b - f.a).normalized();
    f.right = cross(Vec3::up(), f.road);
    return f;
}

}  // namespace sl::test
