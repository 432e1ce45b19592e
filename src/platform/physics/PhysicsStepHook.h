#pragma once
// Code that works on Bullet itself around each fixed step (a raycast vehicle's wheels and
// suspension) hooks in here, so the physics world needs to know nothing of what it is:
//   world.service<PhysicsWorld>()->addStepHook(this);
// A component that is a hook and is live when the physics service is registered is hooked in by
// the service itself.

namespace sl {

class PhysicsWorld;
class Rigidbody;

class PhysicsStepHook {
public:
    // After the scene was brought up to date with Bullet, before Bullet steps.
    virtual void beforePhysicsStep(PhysicsWorld& pw, float dt) = 0;
    // After the step was written back to the scene, before its contacts are reported.
    virtual void afterPhysicsStep(PhysicsWorld& pw, float dt) = 0;
    // A body is about to leave Bullet: whatever the hook built on it must go first.
    virtual void physicsBodyRemoved(Rigidbody& rb) = 0;
    // The world lets go of the hook: it was removed, or the world is going away.
    virtual void physicsDetached() = 0;

protected:
    ~PhysicsStepHook() = default;
};

}  // namespace sl
