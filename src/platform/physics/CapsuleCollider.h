#pragma once
#include "platform/physics/Collider.h"

namespace sl {

// A capsule standing along one local axis (y unless told); `height` runs end to end.
class CapsuleCollider : public Collider {
public:
    SL_INHERIT_FIELDS(Collider);
    SL_FIELD(float, radius) = 0.5f;
    SL_FIELD(float, height) = 2.0f;
    int direction = 1;

    ShapeDesc shapeDesc() const override;
};

}  // namespace sl
