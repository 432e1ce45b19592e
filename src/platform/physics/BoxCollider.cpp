/*
 * Describes a box collider to the physics code by copying its current fields into a fresh
 * ShapeDesc on each call.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/Reflection.h"

namespace sl {

ShapeDesc BoxCollider::shapeDesc() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Box;
    d.center = center;
    d.size = size;
    d.trigger = isTrigger;
    d.meetsStatic = meetsStatic;
    d.friction = friction;
    return d;
}

SL_REGISTER_CLASS(BoxCollider) {}

}  // namespace sl
