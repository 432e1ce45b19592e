#include <functional>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "platform/physics/PhysicsStepHook.h"

namespace sl::test {
namespace {

// Writes down each call it gets, and runs `before` ahead of every step.
class HookLog : public Component, public PhysicsStepHook {
public:
    std::vector<std::string> calls;
    std::function<void()> before;

    void onEnable() override {
        if (auto* pw = world().service<PhysicsWorld>()) pw->addStepHook(this);
    }
    void onDisable() override {
        if (auto* pw = world().service<PhysicsWorld>()) pw->removeStepHook(this);
    }
    void beforePhysicsStep(PhysicsWorld&, float) override {
        calls.push_back("before");
        if (before) before();
    }
    void afterPhysicsStep(PhysicsWorld&, float) override { calls.push_back("after"); }
    void physicsBodyRemoved(Rigidbody&) override { calls.push_back("body removed"); }
    void physicsDetached() override { calls.push_back("detached"); }
};

using Calls = std::vector<std::string>;

TEST_F(PhysicsFixture, StepHooksRunAroundEachStepUntilTakenOut) {
    auto* hook = object("hook", {})->addComponent<HookLog>();
    step(2);
    EXPECT_EQ(hook->calls, (Calls{"before", "after", "before", "after"}));

    GameObject* crate = object("crate", {0, 5, 0});
    body(crate, false);
    step();
    hook->calls.clear();
    crate->getComponent<Rigidbody>()->setEnabled(false);
    EXPECT_EQ(hook->calls, (Calls{"body removed"}));

    hook->calls.clear();
    hook->setEnabled(false);
    step();
    EXPECT_EQ(hook->calls, (Calls{"detached"}));
}

TEST(PhysicsStepHooks, AServiceRegisteredLateTakesOverTheLiveHooks) {
    World world;
    auto* live = world.createObject("live")->addComponent<HookLog>();
    auto* off = world.createObject("off")->addComponent<HookLog>();
    off->setEnabled(false);
    world.addService(std::make_unique<PhysicsWorld>(world));
    world.runFrame(Time::kFixedStep);
    EXPECT_EQ(live->calls, (Calls{"before", "after"}));
    EXPECT_TRUE(off->calls.empty());
}

// A standing collider moved by code while the step runs (here in a hook, before Bullet steps) is
// found where it went from the next step on, though the step's own moves are looked at only for
// bodies.
TEST_F(PhysicsFixture, AStaticColliderMovedDuringTheStepIsFoundWhereItWent) {
    GameObject* post = object("post", {10, 1, 0});
    box(post, {1, 2, 1});
    auto* hook = object("hook", {})->addComponent<HookLog>();
    step();
    RaycastHit hit;
    ASSERT_TRUE(physics->raycast({0, 1, 0}, {1, 0, 0}, 50, hit));
    EXPECT_NEAR(hit.distance, 9.5f, 0.01f);

    hook->before = [&] {
        post->setPosition({20, 1, 0});
        hook->before = nullptr;
    };
    step(2);
    ASSERT_TRUE(physics->raycast({0, 1, 0}, {1, 0, 0}, 50, hit));
    EXPECT_EQ(hit.collider, post);
    EXPECT_NEAR(hit.distance, 19.5f, 0.01f);
}

}  // namespace
}  // namespace sl::test
