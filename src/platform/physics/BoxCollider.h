/*
 * Declares a box collider whose size holds full edge lengths, not halves.
 */
#pragma once
#include "platform/physics/Collider.h"

namespace sl {

class BoxCollider : public Collider {
public:
    Vec3 size = Vec3::one();

    ShapeDesc shapeDesc() const override;
};

}  // namespace sl
