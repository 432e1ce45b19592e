#pragma once
// Base of the box, sphere and capsule colliders. A collider belongs to the nearest Rigidbody on
// its own object or above it; without one it is a static collider. A trigger volume reports
// contact begin, stay and end instead of colliding.

#include "platform/core/Component.h"
#include "platform/physics/ShapeDesc.h"

namespace sl {

class PhysicsWorld;
class Rigidbody;
struct ColliderRec;

class Collider : public Component {
public:
    SL_FIELD(bool, isTrigger) = false;
    // A trigger on a moving body reports static colliders (the ground, buildings, fixed volumes)
    // as well as what moves. A volume that only cares about vehicles and figures turns this off:
    // it then spares a contact test against the ground and each building it passes, every step.
    bool meetsStatic = true;
    // How much a static solid grips what slides along it, as Bullet's friction (the two touching
    // take the product). Posts that a body should slide past take little.
    float friction = 0.8f;
    Vec3 center;

    virtual ShapeDesc shapeDesc() const = 0;
    // The body this collider belongs to as of the last physics step, or null when static.
    Rigidbody* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* physics_ = nullptr;
    ColliderRec* rec_ = nullptr;
};

}  // namespace sl
