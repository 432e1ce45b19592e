#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CollisionGroups.h"
#include "platform/physics/MoveTracking.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/Rigidbody.h"

namespace sl {

using namespace physics_detail;

namespace {

Vec3 absVec(Vec3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
float axisOf(Vec3 v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

ColliderRec::Fields fieldsOf(const Collider& c) {
    // Exactly these classes: one made from them may describe its shape otherwise. Any other
    // (a sphere, which the game's scenes do not use) is asked for its description.
    const std::type_info& t = typeid(c);
    if (t == typeid(BoxCollider)) return ColliderRec::Fields::Box;
    if (t == typeid(CapsuleCollider)) return ColliderRec::Fields::Capsule;
    return ColliderRec::Fields::Other;
}

// The same bits: what a field still holds when nothing wrote it. Cheaper than comparing the
// numbers, and a value that reads as changed only this way (-0 for 0) costs one look more.
bool sameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }

// Whether the collider's fields still say what its description was read from: looked at for
// every collider every step, so read in place (what shapeDesc() would copy out).
bool fieldsAsRead(const ColliderRec& c) {
    const Collider& k = *c.comp;
    const ShapeDesc& d = c.desc;
    if (k.isTrigger != d.trigger || k.meetsStatic != d.meetsStatic || !sameBits(k.center, d.center)) return false;
    switch (c.fields) {
        case ColliderRec::Fields::Box: return sameBits(static_cast<const BoxCollider&>(k).size, d.size);
        case ColliderRec::Fields::Capsule: {
            const auto& cap = static_cast<const CapsuleCollider&>(k);
            return cap.radius == d.radius && cap.height == d.height && cap.direction == d.direction;
        }
        case ColliderRec::Fields::Other: break;
    }
    return k.shapeDesc() == d;
}

btTransform colliderWorld(const ColliderRec& c) {
    return btTransform(toBt(c.obj->rotation()), toBt(c.obj->transformPoint(c.desc.center)));
}

std::unique_ptr<btCollisionShape> makeShape(const ShapeDesc& d, Vec3 scale) {
    Vec3 a = absVec(scale);
    switch (d.kind) {
        case ShapeDesc::Kind::Box: {
            btVector3 half(std::max(1e-3f, d.size.x * a.x * 0.5f), std::max(1e-3f, d.size.y * a.y * 0.5f),
                           std::max(1e-3f, d.size.z * a.z * 0.5f));
            auto box = std::make_unique<btBoxShape>(half);
            // Bullet keeps the margin inside a box; thin boxes need a thinner one.
            box->setMargin(std::min(0.04f, float(half[half.minAxis()]) * 0.25f));
            return box;
        }
        case ShapeDesc::Kind::Sphere:
            return std::make_unique<btSphereShape>(std::max(1e-3f, d.radius * std::max({a.x, a.y, a.z})));
        case ShapeDesc::Kind::Capsule: {
            int axis = std::clamp(d.direction, 0, 2);
            float radial = std::max(axisOf(a, (axis + 1) % 3), axisOf(a, (axis + 2) % 3));
            float r = std::max(1e-3f, d.radius * radial);
            float cyl = std::max(0.0f, d.height * axisOf(a, axis) - 2 * r);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cyl);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cyl);
            return std::make_unique<btCapsuleShape>(r, cyl);
        }
    }
    return nullptr;
}

}  // namespace

BodyRec* PhysicsWorld::findOwner(const ColliderRec& c) const {
    for (const GameObject* o = c.obj; o; o = o->parent())
        for (auto& comp : o->components())
            if (auto* rb = componentAs<Rigidbody>(comp.get()); rb && rb->rec_) return rb->rec_;
    return nullptr;
}

void PhysicsWorld::rebuildShape(ColliderRec& c) {
    auto old = std::move(c.shape);
    c.shape = makeShape(c.desc, c.scale);
    if (c.object) {
        c.object->setCollisionShape(c.shape.get());
        if (auto* proxy = c.object->getBroadphaseHandle())
            broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
        rebox(c.object.get(), INFINITY);
    } else if (c.owner) {
        c.owner->compoundDirty = true;
        // The compound still points at the old shape until it is rebuilt below.
        if (old) graveyard_.push_back(std::move(old));
    }
}

void PhysicsWorld::attachCollider(ColliderRec& c) {
    c.owner = findOwner(c);
    if (c.owner) ownedDirty_ = true;
    c.scale = absVec(c.obj->lossyScale());
    c.desc = c.comp->shapeDesc();
    c.shape = makeShape(c.desc, c.scale);
    c.world = colliderWorld(c);
    const Sigs s = chainSigs(c.obj, c.owner ? c.owner->obj : nullptr);
    c.structSig = s.structure;
    if (c.owner && !c.trigger()) {
        c.poseSig = s.below;
        c.local = c.owner->frameOf().inverse() * c.world;
        c.owner->solids.push_back(&c);
        c.owner->compoundDirty = true;
        return;
    }
    c.poseSig = s.pose;
    if (c.trigger()) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionFlags(
            btCollisionObject::CF_NO_CONTACT_RESPONSE |
            (c.owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT));
        c.object->setCollisionShape(c.shape.get());
        c.object->setWorldTransform(c.world);
        c.object->setUserPointer(&c);
        if (c.owner)
            c.object->forceActivationState(DISABLE_DEACTIVATION);
        else
            c.object->forceActivationState(ISLAND_SLEEPING);
        int group = c.owner ? kMovingTrigger : kStaticTrigger;
        dynamics_->addCollisionObject(c.object.get(), group, triggerMask(group, c.desc));
        if (!gridRefile_) rayGrid_.add(c.object.get(), c.owner != nullptr);
    } else {
        // Static solids are bodies of no mass, so the bus's wheel rays can stand on them.
        btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, c.shape.get());
        ci.m_startWorldTransform = c.world;
        ci.m_friction = c.desc.friction;
        auto body = std::make_unique<btRigidBody>(ci);
        body->setUserPointer(&c);
        dynamics_->addRigidBody(body.get(), kStatic, maskFor(kStatic));
        if (!gridRefile_) rayGrid_.add(body.get(), false);
        c.object = std::move(body);
    }
}

void PhysicsWorld::detachCollider(ColliderRec& c) {
    if (c.object) {
        rayGrid_.remove(c.object.get());
        dynamics_->removeCollisionObject(c.object.get());
        c.object.reset();
    } else if (c.owner) {
        std::erase(c.owner->solids, &c);
        c.owner->compoundDirty = true;
        if (c.shape) graveyard_.push_back(std::move(c.shape));
    }
    if (c.owner) ownedDirty_ = true;
    c.owner = nullptr;
    c.childIndex = -1;
}

void PhysicsWorld::placeStandalone(ColliderRec& c, const btTransform& t, bool jump) {
    const float moved = c.owner ? (t.getOrigin() - c.world.getOrigin()).length() : INFINITY;
    c.world = t;
    c.object->setWorldTransform(t);
    if (jump || !c.owner) c.object->setInterpolationWorldTransform(t);
    rebox(c.object.get(), moved);
}

void PhysicsWorld::addCollider(Collider* col) {
    if (col->rec_) return;
    auto rec = std::make_unique<ColliderRec>();
    rec->id = nextId_++;
    rec->comp = col;
    rec->fields = fieldsOf(*col);
    rec->obj = &col->gameObject();
    col->rec_ = rec.get();
    col->physics_ = this;
    ColliderRec& c = *rec;
    colliders_.push_back(std::move(rec));
    attachCollider(c);
    rebuildCompounds();
}

void PhysicsWorld::removeCollider(Collider* col) {
    ColliderRec* c = col->rec_;
    if (!c) return;
    detachCollider(*c);
    col->rec_ = nullptr;
    col->physics_ = nullptr;
    std::erase_if(colliders_, [&](const std::unique_ptr<ColliderRec>& r) { return r.get() == c; });
    rebuildCompounds();
}

const std::vector<ColliderRec*>& PhysicsWorld::bodyColliders() {
    if (ownedDirty_) {
        owned_.clear();
        for (auto& c : colliders_)
            if (c->owner) owned_.push_back(c.get());
        ownedDirty_ = false;
    }
    return owned_;
}

void PhysicsWorld::syncAllColliders(uint64_t since) {
    // A static collider is moved by nothing but game code, so it is looked at against what moved
    // since the previous step's code ran (nothing moves it in the step, but its stamps fall there).
    const uint64_t staticSince = std::min(since, staticSince_);
    for (auto& rp : colliders_) {
        ColliderRec& c = *rp;
        // Most colliders stand still: nothing on their chain moved and their shape is as it was.
        const bool moved = structureDirty_ || c.resync || c.obj->movedStamp() > (c.owner ? since : staticSince);
        if (!moved && fieldsAsRead(c)) continue;
        syncCollider(c, c.comp->shapeDesc());
    }
    staticSince_ = world_.openTransformEpoch() - 1;
}

void PhysicsWorld::syncMovedBodyColliders(uint64_t since) {
    // What the step moved is the bodies Bullet drives, and what rides on them: a collider of no
    // body is not among it.
    const std::vector<ColliderRec*>& owned = bodyColliders();
    for (size_t i = 0; i < owned.size(); ++i) {
        ColliderRec& c = *owned[i];
        if (!c.owner || (!c.resync && c.obj->movedStamp() <= since)) continue;
        const ShapeDesc d = c.desc;
        syncCollider(c, d);
    }
}

void PhysicsWorld::syncCollider(ColliderRec& c, const ShapeDesc& d) {
    c.resync = false;
    Sigs s = chainSigs(c.obj, c.owner ? c.owner->obj : nullptr);
    if (structureDirty_ || s.structure != c.structSig) {
        c.structSig = s.structure;
        if (findOwner(c) != c.owner) {
            detachCollider(c);
            attachCollider(c);
            return;
        }
    }
    if (d.trigger != c.desc.trigger || d.meetsStatic != c.desc.meetsStatic || d.friction != c.desc.friction) {
        detachCollider(c);
        attachCollider(c);
        return;
    }
    const bool ownedSolid = c.owner && !c.trigger();
    const uint64_t poseKey = ownedSolid ? s.below : s.pose;
    const bool descChanged = !(d == c.desc);
    if (poseKey == c.poseSig && !descChanged) return;
    c.poseSig = poseKey;
    const Vec3 scale = absVec(c.obj->lossyScale());
    if (descChanged || !(scale == c.scale)) {
        c.desc = d;
        c.scale = scale;
        rebuildShape(c);
    }
    const btTransform w = colliderWorld(c);
    if (ownedSolid) {
        c.world = w;
        btTransform local = c.owner->frameOf().inverse() * w;
        if (!sameTransform(local, c.local)) {
            c.local = local;
            if (!c.owner->compoundDirty && c.childIndex >= 0) {
                c.owner->compound->updateChildTransform(c.childIndex, local, true);
                dynamics_->updateSingleAabb(c.owner->body.get());
            }
        }
    } else {
        bool jump = (w.getOrigin() - c.world.getOrigin()).length() > kJumpDistance;
        placeStandalone(c, w, jump);
    }
}

}  // namespace sl
