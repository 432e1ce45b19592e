/*
 * Places a body's frame at its centre of mass, where Bullet expects a body's origin, and leads
 * from Bullet objects back to colliders.
 */
#include "platform/physics/PhysicsRecords.h"

namespace sl {

btTransform BodyRec::frameOf() const { return btTransform(toBt(obj->rotation()), toBt(obj->transformPoint(com))); }

// Without a usable index (-1, say) a body still resolves if it has exactly one solid; otherwise
// the result is null.
ColliderRec* colliderOf(const btCollisionObject* o, int childIndex) {
    auto* p = static_cast<PhysObj*>(o->getUserPointer());
    if (!p) return nullptr;
    if (p->kind == PhysObj::Kind::Collider) return static_cast<ColliderRec*>(p);
    auto* b = static_cast<BodyRec*>(p);
    if (childIndex >= 0 && childIndex < int(b->solids.size())) return b->solids[size_t(childIndex)];
    return b->solids.size() == 1 ? b->solids[0] : nullptr;
}

}  // namespace sl
