/*
 * Keeps a Bullet rigid body in step with each Rigidbody component. addBody() and removeBody()
 * create and drop the records and hand the affected colliders to their new owners;
 * rebuildCompounds() then refills the compound shapes marked dirty. syncBodies() carries changed
 * settings and poses from the objects into Bullet, and writeBack() carries simulated poses the
 * other way. The pose signature in each record links the two: it tells a move made by code from
 * one that the simulation itself wrote.
 */
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/Collider.h"
#include "platform/physics/CollisionGroups.h"
#include "platform/physics/MoveTracking.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/Rigidbody.h"

namespace sl {

using namespace physics_detail;

// Bullet takes mass 0 as immovable, so a dynamic body is held to at least 1e-4. A body without
// solids has no shape to derive inertia from and gets a tenth of its mass on each axis, so that it
// can still turn.
void PhysicsWorld::applyMass(BodyRec& b) {
    if (b.kinematic) {
        b.body->setMassProps(0, btVector3(0, 0, 0));
    } else {
        float m = std::max(b.mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        if (b.compound->getNumChildShapes() > 0)
            b.compound->calculateLocalInertia(m, inertia);
        else
            inertia.setValue(m * 0.1f, m * 0.1f, m * 0.1f);
        b.body->setMassProps(m, inertia);
    }
    b.body->updateInertiaTensor();
}

// The body leaves the world first, because Bullet takes group and mask only when a body is added.
// Bullet keeps the share 1 - damping of the velocity per second, so a drag of 1 becomes a damping
// of about 0.63 and leaves 37 % after one second.
void PhysicsWorld::configureBody(BodyRec& b) {
    Rigidbody& rb = *b.comp;
    if (b.body->isInWorld()) dynamics_->removeRigidBody(b.body.get());
    b.mass = rb.mass;
    b.kinematic = rb.isKinematic;
    b.gravity = rb.useGravity;
    b.frozen = rb.frozen_;
    b.canSleep = rb.canSleep;
    b.drag = rb.drag;
    b.angularDrag = rb.angularDrag;
    applyMass(b);
    // Must follow applyMass(): setting mass 0 marks the body static, and a kinematic body has to
    // enter the world without that flag.
    int flags =
        b.body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body->setCollisionFlags(flags);
    int bodyFlags = b.body->getFlags();
    // Without this flag addRigidBody() would give a dynamic body the world's gravity again,
    // overriding the zero set below.
    b.body->setFlags(b.gravity ? bodyFlags & ~BT_DISABLE_WORLD_GRAVITY : bodyFlags | BT_DISABLE_WORLD_GRAVITY);
    b.body->setGravity(b.gravity && !b.kinematic ? dynamics_->getGravity() : btVector3(0, 0, 0));
    // Drag as a rate per second, as a scene editor gives it.
    b.body->setDamping(1.0f - std::exp(-std::max(0.0f, b.drag)), 1.0f - std::exp(-std::max(0.0f, b.angularDrag)));
    const float f = b.frozen ? 0.0f : 1.0f;
    b.body->setLinearFactor(btVector3(f, f, f));
    b.body->setAngularFactor(btVector3(f, f, f));
    if (b.frozen || b.kinematic) {
        if (!b.kinematic) {
            b.body->setLinearVelocity(btVector3(0, 0, 0));
            b.body->setAngularVelocity(btVector3(0, 0, 0));
        }
    }
    b.body->forceActivationState(b.kinematic || !b.canSleep ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    b.body->setDeactivationTime(0);
    b.group = b.kinematic ? kKinematic : kDynamic;
    // A mask of 0 lets a body without solids meet nothing until rebuildCompounds() finds some.
    b.mask = b.solids.empty() ? 0 : maskFor(b.group);
    dynamics_->addRigidBody(b.body.get(), b.group, b.mask);
    refileBody(b);
}

void PhysicsWorld::readdBody(BodyRec& b) {
    dynamics_->removeRigidBody(b.body.get());
    dynamics_->addRigidBody(b.body.get(), b.group, b.mask);
    refileBody(b);
}

void PhysicsWorld::refileBody(BodyRec& b) {
    // Back in Bullet under a new broadphase entry.
    rayGrid_.remove(b.body.get());
    // While gridRefile_ is set, the body is only taken out of the grid here.
    if (!gridRefile_) rayGrid_.add(b.body.get(), true);
}

void PhysicsWorld::applyBodySettings(Rigidbody& rb) {
    if (rb.rec_) configureBody(*rb.rec_);
}

// The walk goes on to the root and the last hit wins, so top is the outermost ancestor body that
// has a record, or the body itself if there is none.
void PhysicsWorld::resolveTop(BodyRec& b) {
    b.top = &b;
    for (const GameObject* o = b.obj->parent(); o; o = o->parent())
        for (auto& comp : o->components())
            if (auto* rb = componentAs<Rigidbody>(comp.get()); rb && rb->rec_) b.top = rb->rec_;
}

void PhysicsWorld::addBody(Rigidbody* rb) {
    if (rb->rec_) return;
    auto rec = std::make_unique<BodyRec>();
    BodyRec& b = *rec;
    b.comp = rb;
    b.obj = &rb->gameObject();
    b.com = rb->centerOfMass;
    b.compound = std::make_unique<btCompoundShape>(false);
    btRigidBody::btRigidBodyConstructionInfo ci(0, nullptr, b.compound.get());
    ci.m_friction = 0.8f;
    b.body = std::make_unique<btRigidBody>(ci);
    b.body->setUserPointer(&b);
    const btTransform t = b.frameOf();
    b.body->setWorldTransform(t);
    b.body->setInterpolationWorldTransform(t);
    rb->rec_ = &b;
    rb->physics_ = this;
    bodies_.push_back(std::move(rec));
    configureBody(b);
    if (!b.kinematic && !b.frozen) {
        b.body->setLinearVelocity(toBt(rb->velocity_));
        b.body->setAngularVelocity(toBt(rb->angularVelocity_));
    }
    // Storing the signature now keeps the next syncBodies() from taking the starting pose for a
    // teleport.
    const Sigs s = chainSigs(b.obj, nullptr);
    b.poseSig = s.pose;
    b.structSig = s.structure;
    resolveTop(b);
    // Colliders already in place under this body now belong to it.
    for (auto& c : colliders_)
        if (c->obj == b.obj || c->obj->isChildOf(b.obj))
            if (findOwner(*c) != c->owner) {
                detachCollider(*c);
                attachCollider(*c);
            }
    structureDirty_ = true;
    rebuildCompounds();
}

void PhysicsWorld::removeBody(Rigidbody* rb) {
    BodyRec* b = rb->rec_;
    if (!b) return;
    for (PhysicsStepHook* h : hooks_) h->physicsBodyRemoved(*rb);
    rayGrid_.remove(b->body.get());
    dynamics_->removeRigidBody(b->body.get());
    rb->rec_ = nullptr;
    rb->physics_ = nullptr;
    std::vector<ColliderRec*> orphans;
    for (auto& c : colliders_)
        if (c->owner == b) orphans.push_back(c.get());
    // Collected beforehand, since attaching changes the owner that the search goes by. The record
    // is erased only after its colliders have left it.
    for (ColliderRec* c : orphans) {
        detachCollider(*c);
        attachCollider(*c);
    }
    std::erase_if(bodies_, [&](const std::unique_ptr<BodyRec>& r) { return r.get() == b; });
    structureDirty_ = true;
    rebuildCompounds();
}

void PhysicsWorld::rebuildCompounds() {
    for (auto& bp : bodies_) {
        BodyRec& b = *bp;
        if (!b.compoundDirty) continue;
        b.compoundDirty = false;
        while (b.compound->getNumChildShapes() > 0)
            b.compound->removeChildShapeByIndex(b.compound->getNumChildShapes() - 1);
        int i = 0;
        // childIndex has to match the child's place in the compound, so both follow the order of
        // solids.
        for (ColliderRec* s : b.solids) {
            s->childIndex = i++;
            b.compound->addChildShape(s->local, s->shape.get());
        }
        applyMass(b);
        // Pairs found so far may hold contact data for the old child shapes, so they are dropped
        // and built anew.
        if (auto* proxy = b.body->getBroadphaseHandle())
            broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
        int mask = b.solids.empty() ? 0 : maskFor(b.group);
        if (mask != b.mask) {
            b.mask = mask;
            readdBody(b);
        }
        rebox(b.body.get(), INFINITY);
    }
    // Emptied only now that the dirty compounds have let go of their old children.
    graveyard_.clear();
}

void PhysicsWorld::syncBodies(uint64_t since) {
    for (auto& bp : bodies_) {
        BodyRec& b = *bp;
        const Rigidbody& rb = *b.comp;
        if (rb.mass != b.mass || rb.isKinematic != b.kinematic || rb.useGravity != b.gravity ||
            rb.frozen_ != b.frozen || rb.canSleep != b.canSleep || rb.drag != b.drag || rb.angularDrag != b.angularDrag)
            configureBody(b);
        if (!(rb.centerOfMass == b.com)) {
            b.com = rb.centerOfMass;
            // Bullet's body origin is the centre of mass, so moving that shifts the body and its
            // solids although no object moved. Zeroed signatures force both to be placed again.
            b.poseSig = 0;
            b.resync = true;
            for (ColliderRec* s : b.solids) {
                s->poseSig = 0;
                s->resync = true;
            }
        }
        if (!structureDirty_ && !b.resync && b.obj->movedStamp() <= since) continue;
        b.resync = false;
        const Sigs s = chainSigs(b.obj, nullptr);
        if (structureDirty_ || s.structure != b.structSig) {
            b.structSig = s.structure;
            resolveTop(b);
        }
        if (s.pose == b.poseSig) continue;
        b.poseSig = s.pose;
        const btTransform t = b.frameOf();
        const float moved = (t.getOrigin() - b.body->getWorldTransform().getOrigin()).length();
        if (b.kinematic) {
            b.body->setWorldTransform(t);
            // Bullet derives a kinematic body's velocity from the gap between these two
            // transforms. Closing the gap after a jump of more than 3 m keeps a relocated body
            // from striking others at enormous speed.
            if (moved > kJumpDistance) b.body->setInterpolationWorldTransform(t);
        } else {
            // Moved by code: a teleport that keeps the velocity.
            b.body->setWorldTransform(t);
            b.body->setInterpolationWorldTransform(t);
            b.body->activate(true);
        }
        rebox(b.body.get(), b.kinematic ? moved : INFINITY);
    }
}

void PhysicsWorld::writeBack() {
    for (auto& bp : bodies_) {
        BodyRec& b = *bp;
        if (b.kinematic || b.frozen || !b.body->isActive()) continue;
        const btTransform& t = b.body->getWorldTransform();
        const Quat r = toSl(t.getRotation());
        b.obj->setRotation(r);
        // Takes the centre of mass offset back out: with com (0, 1, 0), scale 2 and no rotation, a
        // body origin at height 5 puts the object at height 3.
        b.obj->setPosition(toSl(t.getOrigin()) - r * scaleBy(b.obj->lossyScale(), b.com));
        // Records the pose just written, so that syncBodies() does not take it for a move by code
        // and wake the body.
        b.poseSig = chainSigs(b.obj, nullptr).pose;
    }
}

}  // namespace sl
