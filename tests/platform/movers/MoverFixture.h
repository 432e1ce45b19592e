#pragma once
// A world with physics, routes laid out from points, and one physics step per frame.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/movers/WaypointPath.h"
#include "platform/physics/PhysicsWorld.h"

namespace sl::test {

class MoverFixture : public ::testing::Test {
protected:
    MoverFixture() : physics(world.addService(std::make_unique<PhysicsWorld>(world))) {}

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) world.runFrame(Time::kFixedStep);
    }
    static int steps(float seconds) { return int(seconds / Time::kFixedStep + 0.5f); }

    GameObject* object(const std::string& name, Vec3 pos) {
        GameObject* o = world.createObject(name);
        o->setPosition(pos);
        return o;
    }
    // A route object whose children are the waypoints, in order.
    WaypointPath* route(const std::vector<Vec3>& points, bool loop = false) {
        GameObject* r = world.createObject("route" + std::to_string(++routes_));
        for (size_t i = 0; i < points.size(); ++i)
            world.createObject("wp" + std::to_string(i), r)->setPosition(points[i]);
        auto* p = r->addComponent<WaypointPath>();
        p->loop = loop;
        return p;
    }
    static float ground(Vec3 a, Vec3 b) { return Vec3{a.x - b.x, 0, a.z - b.z}.length(); }

    World world;
    PhysicsWorld* physics;

private:
    int routes_ = 0;
};

}  // namespace sl::test
