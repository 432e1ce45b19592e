/*
 * Makes an object's body kinematic, then gives it a box collider if it has none.
 */
#include "platform/movers/MoverBody.h"

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace sl {

void ensureMoverBody(GameObject& o, Vec3 size, Vec3 center) {
    Rigidbody::ensureKinematic(o);
    // With a collider already present, size and center go unused.
    if (o.getComponentInChildren<Collider>(true)) return;
    auto* box = o.addComponent<BoxCollider>();
    box->size = size;
    box->center = center;
}

}  // namespace sl
