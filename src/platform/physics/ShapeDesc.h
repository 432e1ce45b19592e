#pragma once
#include "platform/core/Math.h"

namespace sl {

// What a collider asks the physics world to build, in the collider object's local space, before
// the object's scale is applied. Compared every step so that a field changed by code takes effect.
struct ShapeDesc {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vec3 center;
    Vec3 size = Vec3::one();  // box only
    float radius = 0.5f;      // sphere and capsule
    float height = 2.0f;      // capsule, end to end
    int direction = 1;        // capsule axis: 0 x, 1 y, 2 z
    bool trigger = false;
    bool meetsStatic = true;  // see Collider::meetsStatic
    float friction = 0.8f;    // see Collider::friction

    bool operator==(const ShapeDesc&) const = default;
};

}  // namespace sl
