#pragma once
// Movers are kinematic bodies with colliders, so trigger volumes, collisions and ray casts see
// them like any other car or figure. Content usually gives the object its own colliders; one
// that has none gets a box, so a mover is never invisible to physics.

#include "platform/core/Math.h"

namespace sl {

class GameObject;

// Makes the object a kinematic body, and adds a box collider of `size` about `center` (object
// space) when neither the object nor anything below it has a collider yet.
void ensureMoverBody(GameObject& o, Vec3 size, Vec3 center);

}  // namespace sl
