#pragma once
// Ray casts over the physics world: the broadphase finds the colliders whose boxes the ray
// crosses, and each is tested exactly against its box, sphere or capsule. (Bullet's own
// ray-versus-convex tests lose the top face of a large road slab now and then, which drops a wheel
// through the road.) A collider that holds the ray's origin is never hit.

#include <functional>

#include <btBulletDynamicsCommon.h>

namespace sl {

struct ColliderRec;

class RayQuery {
public:
    struct Hit {
        ColliderRec* collider = nullptr;
        const btCollisionObject* object = nullptr;  // the Bullet object holding the collider
        float fraction = 1;                         // along from..to
        btVector3 normal{0, 1, 0};
    };
    using Filter = std::function<bool(const ColliderRec&)>;

    // Closest accepted hit on the segment from..to.
    static bool closest(btBroadphaseInterface& broadphase, const btVector3& from, const btVector3& to,
                        const Filter& accept, Hit& hit);
    // The segment against one collider where it stands now.
    static bool test(const ColliderRec& c, const btVector3& from, const btVector3& to, float& fraction,
                     btVector3& normal);
};

}  // namespace sl
