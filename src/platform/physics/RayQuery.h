#pragma once
// Ray casts over the physics world: the ray grid finds the colliders whose boxes the ray
// crosses, and each is tested exactly against its box, sphere or capsule. (Bullet's own
// ray-versus-convex tests lose the top face of a large road slab now and then, which drops a wheel
// through the road.) A collider that holds the ray's origin is never hit.

#include <btBulletDynamicsCommon.h>

#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/RayGrid.h"

namespace sl {

class RayQuery {
public:
    struct Hit {
        ColliderRec* collider = nullptr;
        const btCollisionObject* object = nullptr;  // the Bullet object holding the collider
        float fraction = 1;                         // along from..to
        btVector3 normal{0, 1, 0};
    };

    // Closest hit on the segment from..to among the colliders `accept(const ColliderRec&)` takes.
    // Of two hits at the same distance the older collider wins, whatever order the grid holds.
    template <class Accept>
    static bool closest(const RayGrid& grid, const btVector3& from, const btVector3& to, Accept&& accept, Hit& hit);
    // The segment against one collider where it stands now.
    static bool test(const ColliderRec& c, const btVector3& from, const btVector3& to, float& fraction,
                     btVector3& normal);

private:
    static void consider(ColliderRec& c, const btCollisionObject& o, const btVector3& from, const btVector3& to,
                         Hit& hit) {
        float t;
        btVector3 n;
        if (!test(c, from, to, t, n) || t > hit.fraction) return;
        if (t == hit.fraction && hit.collider && hit.collider->id < c.id) return;
        hit.collider = &c;
        hit.object = &o;
        hit.fraction = t;
        hit.normal = n;
    }
};

template <class Accept>
bool RayQuery::closest(const RayGrid& grid, const btVector3& from, const btVector3& to, Accept&& accept, Hit& hit) {
    hit = Hit{};
    if ((to - from).length2() < 1e-12f) return false;
    hit.fraction = 2;
    grid.walk(from, to, hit.fraction, [&](const btCollisionObject& o) {
        auto* p = static_cast<PhysObj*>(o.getUserPointer());
        if (!p) return;
        if (p->kind == PhysObj::Kind::Collider) {
            auto& c = *static_cast<ColliderRec*>(p);
            if (accept(static_cast<const ColliderRec&>(c))) consider(c, o, from, to, hit);
            return;
        }
        for (ColliderRec* c : static_cast<BodyRec*>(p)->solids)
            if (accept(static_cast<const ColliderRec&>(*c))) consider(*c, o, from, to, hit);
    });
    return hit.collider != nullptr;
}

}  // namespace sl
