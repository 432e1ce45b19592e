#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/physics/Collider.h"
#include "platform/physics/ContactDispatcher.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/StepDynamicsWorld.h"

namespace sl {

using namespace physics_detail;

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

// ------------------------------------------------------------------ step hooks

void PhysicsWorld::addStepHook(PhysicsStepHook* h) {
    if (std::find(hooks_.begin(), hooks_.end(), h) == hooks_.end()) hooks_.push_back(h);
}

void PhysicsWorld::removeStepHook(PhysicsStepHook* h) {
    h->physicsDetached();
    std::erase(hooks_, h);
}

// ------------------------------------------------------------------ the step

uint64_t PhysicsWorld::takeMoves() {
    const uint64_t since = seenEpoch_;
    seenEpoch_ = world_.closeTransformEpoch();
    return since;
}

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

}  // namespace sl
