/*
 * Describes a capsule collider to the physics code as a ShapeDesc, passing the axis index and
 * end-to-end height on unchanged.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/core/Reflection.h"

namespace sl {

ShapeDesc CapsuleCollider::shapeDesc() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Capsule;
    d.center = center;
    d.radius = radius;
    d.height = height;
    d.direction = direction;
    d.trigger = isTrigger;
    d.meetsStatic = meetsStatic;
    d.friction = friction;
    return d;
}

SL_REGISTER_CLASS(CapsuleCollider) {}

}  // namespace sl
