/*
 * A collider described by its centre and one radius, before scaling.
 */
#pragma once
#include "platform/physics/Collider.h"

namespace sl {

class SphereCollider : public Collider {
public:
    SL_INHERIT_FIELDS(Collider);
    SL_FIELD(float, radius) = 0.5f;

    ShapeDesc shapeDesc() const override;
};

}  // namespace sl
