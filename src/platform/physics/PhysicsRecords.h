#pragma once
// What the physics world keeps per collider and per body, and the conversions to Bullet.
// Private to src/platform/physics.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/ShapeDesc.h"

namespace sl {

class Collider;
class Rigidbody;
class VehiclePhysics;
struct BodyRec;

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 toSl(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat toSl(const btQuaternion& q) { return {float(q.x()), float(q.y()), float(q.z()), float(q.w())}; }

// Every Bullet collision object's user pointer is one of these.
struct PhysObj {
    enum class Kind { Body, Collider };
    explicit PhysObj(Kind k) : kind(k) {}
    Kind kind;
};

struct ColliderRec : PhysObj {
    ColliderRec() : PhysObj(Kind::Collider) {}
    uint32_t id = 0;
    Collider* comp = nullptr;
    GameObject* obj = nullptr;
    BodyRec* owner = nullptr;  // null: static
    ShapeDesc desc;
    Vec3 scale;  // absolute lossy scale the shape was built for
    std::unique_ptr<btCollisionShape> shape;
    // Triggers and static solids stand alone; a solid of a body is a child of its compound.
    std::unique_ptr<btCollisionObject> object;
    int childIndex = -1;
    btTransform local = btTransform::getIdentity();  // in the owner's body frame
    btTransform world = btTransform::getIdentity();  // as last placed
    uint64_t structSig = 0;
    uint64_t poseSig = 0;
    bool placed = false;
    bool resync = false;  // looked at in the next sync even if nothing above it moved
    // Which collider class `comp` is, so that the sync compares its fields where they stand
    // instead of asking it for a whole new description every step.
    enum class Fields : uint8_t { Other, Box, Capsule } fields = Fields::Other;

    bool trigger() const { return desc.trigger; }
    GameObject* bodyObject() const;
    // Where the shape stands now: a solid of a body moves with the body.
    btTransform worldTransform() const;
};

struct BodyRec : PhysObj {
    BodyRec() : PhysObj(Kind::Body) {}
    Rigidbody* comp = nullptr;
    GameObject* obj = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderRec*> solids;
    BodyRec* top = this;  // the outermost body this one rides in (itself if none)
    bool compoundDirty = true;
    int group = 0;
    int mask = 0;
    // Settings as applied to Bullet, to spot changes made by code.
    float mass = -1;
    bool kinematic = false;
    bool gravity = true;
    bool frozen = false;
    bool canSleep = true;
    float drag = -1, angularDrag = -1;
    Vec3 com;
    bool resync = false;
    uint64_t structSig = 0;
    uint64_t poseSig = 0;

    btTransform frameOf() const;  // the body frame from the object's current pose
};

inline GameObject* ColliderRec::bodyObject() const { return owner ? owner->obj : nullptr; }
inline btTransform ColliderRec::worldTransform() const {
    return owner && !trigger() ? owner->body->getWorldTransform() * local : world;
}

// The collider behind a Bullet object; `childIndex` picks a body's compound child.
ColliderRec* colliderOf(const btCollisionObject* o, int childIndex);

}  // namespace sl
