#pragma once
#include "platform/physics/Collider.h"

namespace sl {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    ShapeDesc shapeDesc() const override;
};

}  // namespace sl
