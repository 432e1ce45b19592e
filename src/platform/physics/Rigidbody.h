#pragma once
// A physics body on a scene object. Dynamic bodies are moved by the simulation and write their
// pose back to the object after each step; kinematic bodies follow their object, which code
// moves (their velocity comes from that motion). The body's colliders are the colliders on its
// object and below it, down to the next Rigidbody.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace sl {

class PhysicsWorld;
struct BodyRec;

class Rigidbody : public Component {
public:
    SL_FIELD(float, mass) = 1.0f;
    SL_FIELD(bool, isKinematic) = false;
    SL_FIELD(bool, useGravity) = true;
    float drag = 0.0f;          // linear damping, per second
    float angularDrag = 0.05f;  // angular damping, per second
    // In the object's local space; the body turns about this point.
    Vec3 centerOfMass;
    // A vehicle must never fall asleep under its driver.
    bool canSleep = true;

    // Setting the velocity of a kinematic body does nothing: its velocity is its object's motion.
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    // Radians per second, world space.
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);
    // Freezes every position and rotation axis (velocities go to zero); false releases it.
    void setFrozen(bool on);
    bool frozen() const { return frozen_; }

    // Movers call this on their own object: they are kinematic bodies, so contacts and rays see them.
    static Rigidbody* ensureKinematic(GameObject& o);

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    friend class VehiclePhysics;
    PhysicsWorld* physics_ = nullptr;
    BodyRec* rec_ = nullptr;
    Vec3 velocity_;
    Vec3 angularVelocity_;
    bool frozen_ = false;
};

}  // namespace sl
