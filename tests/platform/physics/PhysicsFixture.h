/*
 * Gives physics tests a fresh world each, short calls to fill it, and a component that records
 * contacts. A test builds its objects, adds a ContactLog to those whose reports matter, steps the
 * world and then reads the entries. Colliders without a body serve as the static parts of a scene.
 */
#pragma once
// A world with physics and a few builders for small scenes. One frame of 0.02 s is one step.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace sl::test {

// Writes down every contact report its object receives.
class ContactLog : public Component {
public:
    struct Entry {
        std::string kind;
        GameObject* other;
        // Null when the other side has no rigidbody; for a collider on a child it is the object
        // above that carries the body.
        GameObject* otherBody;
        int64_t step;
        Vec3 point;
    };
    std::vector<Entry> entries;

    // Without `other`, reports from every object are counted.
    int count(const std::string& kind, const GameObject* other = nullptr) const {
        int n = 0;
        for (auto& e : entries) n += e.kind == kind && (!other || e.other == other);
        return n;
    }
    std::vector<std::string> kinds() const {
        std::vector<std::string> out;
        for (auto& e : entries) out.push_back(e.kind);
        return out;
    }
    // Null when there is no such entry. The pointer goes into the vector, so it must not be kept
    // across further steps, which may add entries and move them.
    const Entry* first(const std::string& kind) const {
        for (auto& e : entries)
            if (e.kind == kind) return &e;
        return nullptr;
    }

    void onTriggerBegin(const Contact& c) override { note("begin", c); }
    void onTriggerStay(const Contact& c) override { note("stay", c); }
    void onTriggerEnd(const Contact& c) override { note("end", c); }
    void onCollisionBegin(const Contact& c) override { note("collision", c); }

private:
    void note(const char* kind, const Contact& c) {
        entries.push_back({kind, c.other, c.otherBody, world().time().frameCount, c.point});
    }
};

class PhysicsFixture : public ::testing::Test {
protected:
    PhysicsFixture() : physics(world.addService(std::make_unique<PhysicsWorld>(world))) {}

    void step(int n = 1) {
        for (int i = 0; i < n; ++i) world.runFrame(Time::kFixedStep);
    }

    GameObject* object(const std::string& name, Vec3 pos, GameObject* parent = nullptr) {
        GameObject* o = world.createObject(name, parent);
        // Set after parenting and in world space, so a child's position is not relative to its
        // parent.
        o->setPosition(pos);
        return o;
    }
    BoxCollider* box(GameObject* o, Vec3 size, bool trigger = false) {
        auto* b = o->addComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
        return b;
    }
    SphereCollider* sphere(GameObject* o, float radius, bool trigger = false) {
        auto* s = o->addComponent<SphereCollider>();
        s->radius = radius;
        s->isTrigger = trigger;
        return s;
    }
    Rigidbody* body(GameObject* o, bool kinematic, bool gravity = true) {
        auto* rb = o->addComponent<Rigidbody>();
        rb->isKinematic = kinematic;
        rb->useGravity = gravity;
        return rb;
    }
    // A wide static floor whose top is at y = 0.
    GameObject* ground(float halfSize = 200) {
        GameObject* g = object("ground", {0, -0.5f, 0});
        box(g, {halfSize * 2, 1, halfSize * 2});
        return g;
    }

    // Must stay declared before `physics`, whose initialiser already uses the world; the world
    // owns the service and the pointer only borrows it.
    World world;
    PhysicsWorld* physics;
};

}  // namespace sl::test
