#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <unordered_map>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/RayQuery.h"
#include "platform/physics/Rigidbody.h"

namespace sl {

namespace {

// Broadphase groups. Which pairs may meet is decided here, so Bullet never looks at the others
// (the ground against 200 static trigger volumes would otherwise cost a narrowphase test each).
constexpr int kDynamic = 1 << 0;
constexpr int kStatic = 1 << 1;
constexpr int kKinematic = 1 << 2;
constexpr int kStaticTrigger = 1 << 3;
constexpr int kMovingTrigger = 1 << 4;
constexpr int kAllGroups = kDynamic | kStatic | kKinematic | kStaticTrigger | kMovingTrigger;

int maskFor(int group) {
    switch (group) {
        case kStatic: return kDynamic | kMovingTrigger;
        case kKinematic: return kDynamic | kStaticTrigger | kMovingTrigger;
        case kStaticTrigger: return kDynamic | kKinematic | kMovingTrigger;
        default: return kAllGroups;
    }
}

int triggerMask(int group, const ShapeDesc& d) {
    if (group == kMovingTrigger && !d.meetsStatic) return kDynamic | kKinematic | kMovingTrigger;
    return maskFor(group);
}

// Contact points closer than this count as touching; Bullet keeps points a little apart too.
constexpr float kTouching = 0.005f;
// A kinematic body carried further than this in one step was put there, not driven there.
constexpr float kJumpDistance = 3.0f;

uint64_t mix(uint64_t h, uint64_t v) {
    return (h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2))) * 0x100000001b3ull;
}

struct Sigs {
    uint64_t structure = 1469598103934665603ull;  // who the ancestors are
    uint64_t pose = 1469598103934665603ull;       // ... and their transform versions
    uint64_t below = 0;                           // pose of the nodes under `stopAt` only
};

// Every transform change bumps its object's version; hashing the versions along the parent chain
// tells cheaply whether an object moved in the world, and whether it moved within its body.
Sigs chainSigs(const GameObject* o, const GameObject* stopAt) {
    Sigs s;
    bool stopped = false;
    for (; o; o = o->parent()) {
        if (o == stopAt && !stopped) {
            s.below = s.pose;
            stopped = true;
        }
        auto p = uint64_t(reinterpret_cast<uintptr_t>(o));
        s.structure = mix(s.structure, p);
        s.pose = mix(mix(s.pose, p), o->transformVersion());
    }
    if (!stopped) s.below = s.pose;
    return s;
}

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

// Whether the collider's fields still say what its description was read from: looked at for
// every collider every step, so read in place (what shapeDesc() would copy out).
bool fieldsAsRead(const ColliderRec& c) {
    const Collider& k = *c.comp;
    const ShapeDesc& d = c.desc;
    if (k.isTrigger != d.trigger || k.meetsStatic != d.meetsStatic || !(k.center == d.center)) return false;
    switch (c.fields) {
        case ColliderRec::Fields::Box: return static_cast<const BoxCollider&>(k).size == d.size;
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

bool sameTransform(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
           std::fabs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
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

// What a trigger pair looked like when its overlap was last worked out, and where both stood in
// the step before this one.
struct TriggerPose {
    const btCollisionAlgorithm* algorithm = nullptr;
    const btCollisionShape* shape0 = nullptr;
    const btCollisionShape* shape1 = nullptr;
    int revision0 = 0, revision1 = 0;
    btTransform relative;  // of object 1 in object 0's frame, when last tested
    btTransform last0, last1;
    uint32_t step = 0;
};

// The dispatcher also remembers the trigger pairs it tested, so that a pair whose two sides keep
// their places relative to each other (a figure riding in the bus, a car waiting on a stop line)
// is carried along with its old result instead of being tested again: the overlap of two shapes
// depends only on where one stands relative to the other.
class Dispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    std::unordered_map<uint64_t, TriggerPose> triggerPoses;
    uint32_t step = 0;
    btManifoldArray scratch;

    void forgetStalePoses() {
        std::erase_if(triggerPoses, [&](const auto& e) { return e.second.step != step; });
    }
};

// Bullet re-boxes every active object each step. Kinematic bodies and standalone colliders are
// only ever moved by the sync, which re-boxes them there; here only what Bullet itself moved.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* b = m_nonStaticRigidBodies[i];
            if (!b->isStaticOrKinematicObject() && b->isActive()) updateSingleAabb(b);
        }
    }

    // A kinematic body's velocity is how far the sync carried it since the last step; one left
    // where it was (a parked car, a figure waiting) stands still, without working that out.
    void saveKinematicState(btScalar timeStep) override {
        if (timeStep == 0) return;
        const btVector3 zero(0, 0, 0);
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* b = m_nonStaticRigidBodies[i];
            if (!b->isKinematicObject() || b->getActivationState() == ISLAND_SLEEPING) continue;
            const btTransform& now = b->getWorldTransform();
            const btTransform& was = b->getInterpolationWorldTransform();
            if (now.getOrigin() == was.getOrigin() && now.getBasis()[0] == was.getBasis()[0] &&
                now.getBasis()[1] == was.getBasis()[1] && now.getBasis()[2] == was.getBasis()[2]) {
                b->setLinearVelocity(zero);
                b->setAngularVelocity(zero);
                b->setInterpolationLinearVelocity(zero);
                b->setInterpolationAngularVelocity(zero);
            } else {
                b->saveKinematicState(timeStep);
            }
        }
    }
};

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

// ------------------------------------------------------------------ records

btTransform BodyRec::frameOf() const { return btTransform(toBt(obj->rotation()), toBt(obj->transformPoint(com))); }

ColliderRec* colliderOf(const btCollisionObject* o, int childIndex) {
    auto* p = static_cast<PhysObj*>(o->getUserPointer());
    if (!p) return nullptr;
    if (p->kind == PhysObj::Kind::Collider) return static_cast<ColliderRec*>(p);
    auto* b = static_cast<BodyRec*>(p);
    if (childIndex >= 0 && childIndex < int(b->solids.size())) return b->solids[size_t(childIndex)];
    return b->solids.size() == 1 ? b->solids[0] : nullptr;
}

// ------------------------------------------------------------------ set-up

PhysicsWorld::PhysicsWorld(World& world) : world_(world) {
    // Bullet's default pools hold 4096 manifolds and 4096 pair algorithms, a few MB zeroed at start
    // that a level never fills (a busy street has a few hundred pairs). Past a pool, Bullet takes
    // from the heap, so a smaller pool only shortens the start.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = 512;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<Dispatcher>(config_.get());
    dispatcher_->setNearCallback(&nearCallback);
    auto broadphase = std::make_unique<btDbvtBroadphase>();
    // Traffic moves every step: boxes stretched one and a half sizes the way a proxy moves let a
    // car drive a second or so before its box is re-filed and the trees searched for its new pairs
    // (half a size re-filed a city car every fourth step). Contacts still come from the exact
    // shapes.
    broadphase->setVelocityPrediction(1.5f);
    broadphase_ = std::move(broadphase);
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    dynamics_ = std::make_unique<DynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
    dynamics_->setGravity(btVector3(0, -9.81f, 0));
    // Static things move rarely; what moves is re-boxed where it is moved.
    dynamics_->setForceUpdateAllAabbs(false);

    // A service registered after the scene was built takes over what is already there.
    for (Component* c : world.allComponents())
        if (auto* rb = componentAs<Rigidbody>(c); rb && rb->isActiveAndEnabled()) addBody(rb);
    for (Component* c : world.allComponents())
        if (auto* col = componentAs<Collider>(c); col && col->isActiveAndEnabled()) addCollider(col);
    for (Component* c : world.allComponents())
        if (auto* h = dynamic_cast<PhysicsStepHook*>(c); h && c->isActiveAndEnabled()) addStepHook(h);
}

PhysicsWorld::~PhysicsWorld() {
    for (PhysicsStepHook* h : std::vector<PhysicsStepHook*>(hooks_)) h->physicsDetached();
    hooks_.clear();
    for (auto& c : colliders_) {
        if (c->object) dynamics_->removeCollisionObject(c->object.get());
        if (c->comp) {
            c->comp->rec_ = nullptr;
            c->comp->physics_ = nullptr;
        }
    }
    for (auto& b : bodies_) {
        dynamics_->removeRigidBody(b->body.get());
        b->comp->rec_ = nullptr;
        b->comp->physics_ = nullptr;
    }
    colliders_.clear();
    bodies_.clear();
}

Vec3 PhysicsWorld::gravity() const { return toSl(dynamics_->getGravity()); }

void PhysicsWorld::setGravity(Vec3 g) {
    dynamics_->setGravity(toBt(g));
    for (auto& b : bodies_)
        if (b->gravity && !b->kinematic) b->body->setGravity(toBt(g));
}

// ------------------------------------------------------------------ colliders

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

void PhysicsWorld::rebox(btCollisionObject* o, float moved) {
    dynamics_->updateSingleAabb(o);
    // What moves is re-filed for rays once a step (RayGrid keeps slack for that); what is carried
    // further by code, or stands still otherwise, is re-filed now.
    if (!gridRefile_ && moved > RayGrid::kSlack) rayGrid_.update(o);
}

const RayGrid& PhysicsWorld::rayGrid() const {
    if (gridRefile_) {
        rayGrid_.clear();
        for (auto& c : colliders_)
            if (c->object && c->object->getBroadphaseHandle()) rayGrid_.add(c->object.get(), c->owner != nullptr);
        for (auto& b : bodies_)
            if (b->body->getBroadphaseHandle()) rayGrid_.add(b->body.get(), true);
        gridRefile_ = false;
        gridMoved_ = false;
    } else if (gridMoved_) {
        rayGrid_.refreshMovers();
        gridMoved_ = false;
    }
    return rayGrid_;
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

// ------------------------------------------------------------------ bodies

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
    int flags =
        b.body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body->setCollisionFlags(flags);
    int bodyFlags = b.body->getFlags();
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
    if (!gridRefile_) rayGrid_.add(b.body.get(), true);
}

void PhysicsWorld::applyBodySettings(Rigidbody& rb) {
    if (rb.rec_) configureBody(*rb.rec_);
}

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
        for (ColliderRec* s : b.solids) {
            s->childIndex = i++;
            b.compound->addChildShape(s->local, s->shape.get());
        }
        applyMass(b);
        if (auto* proxy = b.body->getBroadphaseHandle())
            broadphase_->getOverlappingPairCache()->cleanProxyFromPairs(proxy, dispatcher_.get());
        int mask = b.solids.empty() ? 0 : maskFor(b.group);
        if (mask != b.mask) {
            b.mask = mask;
            readdBody(b);
        }
        rebox(b.body.get(), INFINITY);
    }
    graveyard_.clear();
}

uint64_t PhysicsWorld::takeMoves() {
    const uint64_t since = seenEpoch_;
    seenEpoch_ = world_.closeTransformEpoch();
    return since;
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
        b.obj->setPosition(toSl(t.getOrigin()) - r * scaleBy(b.obj->lossyScale(), b.com));
        b.poseSig = chainSigs(b.obj, nullptr).pose;
    }
}

// ------------------------------------------------------------------ step hooks

void PhysicsWorld::addStepHook(PhysicsStepHook* h) {
    if (std::find(hooks_.begin(), hooks_.end(), h) == hooks_.end()) hooks_.push_back(h);
}

void PhysicsWorld::removeStepHook(PhysicsStepHook* h) {
    h->physicsDetached();
    std::erase(hooks_, h);
}

// ------------------------------------------------------------------ the step

void PhysicsWorld::onFixedStep(World&, float dt) {
    lastStep_ = dt;
    uint64_t since = takeMoves();
    syncBodies(since);
    syncAllColliders(since);
    rebuildCompounds();
    structureDirty_ = false;
    for (PhysicsStepHook* h : hooks_) h->beforePhysicsStep(*this, dt);
    auto& dispatcher = static_cast<Dispatcher&>(*dispatcher_);
    ++dispatcher.step;
    dynamics_->stepSimulation(dt, 0);
    dispatcher.forgetStalePoses();
    writeBack();
    // No game code ran since the first sync: only what the step moved needs looking at.
    syncMovedBodyColliders(takeMoves());
    rebuildCompounds();
    gridMoved_ = true;
    for (PhysicsStepHook* h : hooks_) h->afterPhysicsStep(*this, dt);
    collectContacts();
    reporter_.dispatch();
}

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

// ------------------------------------------------------------------ queries

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                           const GameObject* ignore) const {
    const Vec3 d = direction.normalized();
    if (d.sqrLength() == 0 || !(maxDistance > 0)) return false;
    maxDistance = std::min(maxDistance, kMaxRayLength);
    const bool triggers = queriesHitTriggers;
    RayQuery::Hit h;
    const bool any = RayQuery::closest(
        rayGrid(), toBt(origin), toBt(origin + d * maxDistance),
        [&](const ColliderRec& c) {
            if (c.trigger() && !triggers) return false;
            return !ignore || (c.obj != ignore && !c.obj->isChildOf(ignore));
        },
        h);
    if (!any) return false;
    hit.distance = h.fraction * maxDistance;
    hit.point = origin + d * hit.distance;
    hit.normal = toSl(h.normal);
    hit.collider = h.collider->obj;
    hit.body = h.collider->bodyObject();
    return true;
}

}  // namespace sl
