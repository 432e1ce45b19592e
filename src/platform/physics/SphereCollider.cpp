/*
 * Copies a sphere collider's current fields into the description the physics world builds from.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/core/Reflection.h"

namespace sl {

ShapeDesc SphereCollider::shapeDesc() const {
    // Size, height and direction keep their defaults, so they never make two sphere descriptions
    // compare unequal.
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Sphere;
    d.center = center;
    d.radius = radius;
    d.trigger = isTrigger;
    d.meetsStatic = meetsStatic;
    d.friction = friction;
    return d;
}

SL_REGISTER_CLASS(SphereCollider) {}

}  // namespace sl
