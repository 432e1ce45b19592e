#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

#include "platform/physics/ContactDispatcher.h"
#include "platform/physics/MoveTracking.h"
#include "platform/physics/PhysicsRecords.h"

namespace sl {

using namespace physics_detail;

namespace {

// Contact points closer than this count as touching; Bullet keeps points a little apart too.
constexpr float kTouching = 0.005f;

struct Touch {
    BodyRec* owner;
    BodyRec* top;
    bool trigger;
};

Touch touchOf(const btCollisionObject* o) {
    auto* p = static_cast<PhysObj*>(o->getUserPointer());
    if (p->kind == PhysObj::Kind::Body) {
        auto* b = static_cast<BodyRec*>(p);
        return {b, b->top, false};
    }
    auto* c = static_cast<ColliderRec*>(p);
    return {c->owner, c->owner ? c->owner->top : nullptr, c->trigger()};
}

// The objects a contact of this Bullet object is delivered to: the collider's own object and its
// body's object; for a body, every solid in it too.
bool anyHearsTriggers(const btCollisionObject* o) {
    auto* p = static_cast<PhysObj*>(o->getUserPointer());
    if (p->kind == PhysObj::Kind::Collider) {
        auto* c = static_cast<ColliderRec*>(p);
        return c->obj->hearsTriggers() || (c->owner && c->owner->obj->hearsTriggers());
    }
    auto* b = static_cast<BodyRec*>(p);
    if (b->obj->hearsTriggers()) return true;
    for (const ColliderRec* s : b->solids)
        if (s->obj->hearsTriggers()) return true;
    return false;
}

// The same relative placement of a trigger pair, to within what rounding of world coordinates a
// few hundred metres from the origin leaves (a figure riding in the bus drifts by ~1e-5 m a step
// though neither moved within the other) and well below anything a trigger volume could tell.
bool samePlace(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-6f &&
           std::fabs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}

int shapeRevision(const btCollisionObject* o) {
    const btCollisionShape* s = o->getCollisionShape();
    return s->isCompound() ? static_cast<const btCompoundShape*>(s)->getUpdateRevision() : 0;
}

uint64_t pairKey(const btBroadphasePair& pair) {
    return (uint64_t(uint32_t(pair.m_pProxy0->m_uniqueId)) << 32) | uint32_t(pair.m_pProxy1->m_uniqueId);
}

// Moves the remembered contact points of a pair by the motion both sides made together.
void carryManifolds(Dispatcher& d, btCollisionAlgorithm& algorithm, const btCollisionObject* o0,
                    const btTransform& motion0, const btTransform& motion1) {
    d.scratch.resize(0);
    algorithm.getAllContactManifolds(d.scratch);
    for (int i = 0; i < d.scratch.size(); ++i) {
        btPersistentManifold* m = d.scratch[i];
        // Both sides moved alike up to rounding; each point goes with its own side.
        const btTransform& onA = m->getBody0() == o0 ? motion0 : motion1;
        const btTransform& onB = m->getBody0() == o0 ? motion1 : motion0;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            btManifoldPoint& pt = m->getContactPoint(k);
            pt.m_positionWorldOnA = onA * pt.m_positionWorldOnA;
            pt.m_positionWorldOnB = onB * pt.m_positionWorldOnB;
            pt.m_normalWorldOnB = onB.getBasis() * pt.m_normalWorldOnB;
        }
    }
}

// A trigger pair: tested again only when one side moved relative to the other or changed shape.
void nearTriggerPair(btBroadphasePair& pair, Dispatcher& d, const btDispatcherInfo& info, const btCollisionObject* o0,
                     const btCollisionObject* o1) {
    const btTransform& t0 = o0->getWorldTransform();
    const btTransform& t1 = o1->getWorldTransform();
    const btTransform relative = t0.inverseTimes(t1);
    TriggerPose& p = d.triggerPoses[pairKey(pair)];
    const bool fresh = p.step + 1 == d.step && pair.m_algorithm && pair.m_algorithm == p.algorithm &&
                       p.shape0 == o0->getCollisionShape() && p.shape1 == o1->getCollisionShape() &&
                       p.revision0 == shapeRevision(o0) && p.revision1 == shapeRevision(o1) &&
                       samePlace(relative, p.relative);
    if (fresh) {
        if (!sameTransform(t0, p.last0) || !sameTransform(t1, p.last1))
            carryManifolds(d, *pair.m_algorithm, o0, t0 * p.last0.inverse(), t1 * p.last1.inverse());
    } else {
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
        p.algorithm = pair.m_algorithm;
        p.shape0 = o0->getCollisionShape();
        p.shape1 = o1->getCollisionShape();
        p.revision0 = shapeRevision(o0);
        p.revision1 = shapeRevision(o1);
        p.relative = relative;
    }
    p.last0 = t0;
    p.last1 = t1;
    p.step = d.step;
}

btVector3 velocityAt(const btCollisionObject* o, const btVector3& p) {
    const btRigidBody* rb = btRigidBody::upcast(o);
    if (!rb) {
        auto* c = static_cast<ColliderRec*>(static_cast<PhysObj*>(o->getUserPointer()));
        if (c->owner) rb = c->owner->body.get();
    }
    if (!rb) return {0, 0, 0};
    return rb->getVelocityInLocalPoint(p - rb->getCenterOfMassPosition());
}

}  // namespace

namespace physics_detail {

// Skips a body against its own triggers, a solid riding inside a body against that body, and a
// trigger pair that no component on either side would hear of (a waiting figure's trigger on the
// pavement costs an exact overlap test every step otherwise).
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    Touch a = touchOf(o0);
    Touch b = touchOf(o1);
    const bool triggerPair = a.trigger || b.trigger;
    bool skip = (a.owner && a.owner == b.owner) || (!triggerPair && a.top && a.top == b.top) ||
                (triggerPair && !anyHearsTriggers(o0) && !anyHearsTriggers(o1));
    if (skip) {
        // Drop what the pair remembers, or its old contact points would read as touching forever.
        if (pair.m_algorithm) {
            pair.m_algorithm->~btCollisionAlgorithm();
            d.freeCollisionAlgorithm(pair.m_algorithm);
            pair.m_algorithm = nullptr;
        }
        return;
    }
    if (triggerPair)
        nearTriggerPair(pair, static_cast<Dispatcher&>(d), info, o0, o1);
    else
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

}  // namespace physics_detail

void PhysicsWorld::collectContacts() {
    reporter_.beginStep();
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        const ColliderRec* last0 = nullptr;
        const ColliderRec* last1 = nullptr;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() > kTouching) continue;
            ColliderRec* c0 = colliderOf(o0, pt.m_index0);
            ColliderRec* c1 = colliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1 || (c0 == last0 && c1 == last1)) continue;
            last0 = c0;
            last1 = c1;
            btVector3 rel = velocityAt(o0, pt.getPositionWorldOnA()) - velocityAt(o1, pt.getPositionWorldOnB());
            reporter_.add(*c0, *c1, toSl(pt.getPositionWorldOnB()), toSl(pt.m_normalWorldOnB), toSl(rel));
        }
    }
}

void PhysicsWorld::onObjectDestroyed(GameObject& o) { reporter_.endContactsOf(o); }

}  // namespace sl
