#pragma once
#include "platform/core/Math.h"

namespace sl {

class GameObject;

// What a component learns about a trigger or collision contact. `other` is the object carrying
// the other collider; `otherBody` the object of the body that collider belongs to (the same
// object, or an ancestor, or null for a static collider without a body).
struct Contact {
    GameObject* other = nullptr;
    GameObject* otherBody = nullptr;
    Vec3 point;
    Vec3 normal;
    Vec3 relativeVelocity;
};

}  // namespace sl
