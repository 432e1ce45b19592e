#pragma once
// The physics service of a world, on Bullet. Register it once:
//   world.addService(std::make_unique<PhysicsWorld>(world));
// Each fixed step (after the components' onPhysicsStep calls) it brings Bullet up to date with
// the scene (bodies and colliders that code moved, re-parented, switched on or off), runs the
// step hooks (PhysicsStepHook), steps 0.02 s, writes dynamic bodies back to their objects, runs
// the hooks again and reports the contacts of the step.
//
// Contacts: static colliders meet dynamic and kinematic bodies; kinematic bodies meet dynamic
// ones and every trigger; two static things, and two kinematic solids, never meet. A body's own
// colliders never meet each other, and a solid riding inside another body (a child object with
// its own body) does not collide with it, though triggers still report. A trigger on a kinematic
// body with Collider::meetsStatic off meets only bodies and their triggers, no static collider.
// Trigger reports are worked out only where some component would hear them: a trigger pair with
// no trigger callback on any of the objects it would be reported to is not tested at all, and one
// that gains a listener while the two overlap begins then.
//
// Rays go through RayGrid, a grid of every collision object's box, not through Bullet's trees.

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/physics/ContactReporter.h"
#include "platform/physics/PhysicsStepHook.h"
#include "platform/physics/RayGrid.h"

class btDefaultCollisionConfiguration;
class btCollisionDispatcher;
class btBroadphaseInterface;
class btSequentialImpulseConstraintSolver;
class btDiscreteDynamicsWorld;
class btCollisionObject;
class btCollisionShape;
class btTransform;

namespace sl {

class Collider;
class Rigidbody;
struct BodyRec;
struct ColliderRec;
struct ShapeDesc;

struct RaycastHit {
    Vec3 point;
    Vec3 normal;
    float distance = 0;
    GameObject* collider = nullptr;  // the object carrying the hit collider
    GameObject* body = nullptr;      // the object of the body it belongs to; null when static
    // The body's object, or the collider's own object when it belongs to no body.
    GameObject* hitObject() const { return body ? body : collider; }
};

class PhysicsWorld : public WorldSystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Whether trigger volumes stop rays.
    bool queriesHitTriggers = true;

    Vec3 gravity() const;
    void setGravity(Vec3 g);

    // Closest hit within `maxDistance` along `direction`. A collider that holds the origin is not
    // hit (a ray cast from inside a figure sees past the figure). Colliders on `ignore` or below it
    // are passed through. Filtering by tag is the caller's business. A ray reaches no further than
    // kMaxRayLength, whatever it asks: the walk along it would otherwise never end.
    static constexpr float kMaxRayLength = 10000.0f;
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                 const GameObject* ignore = nullptr) const;

    void onFixedStep(World& w, float dt) override;
    void onObjectDestroyed(GameObject& o) override;

    // Used by the physics components.
    void addCollider(Collider* c);
    void removeCollider(Collider* c);
    void addBody(Rigidbody* rb);
    void removeBody(Rigidbody* rb);
    void applyBodySettings(Rigidbody& rb);
    // Hooks run in the order they were added; removing one detaches it.
    void addStepHook(PhysicsStepHook* h);
    void removeStepHook(PhysicsStepHook* h);
    btDiscreteDynamicsWorld& dynamics() { return *dynamics_; }
    // Every collision object, filed for ray casts where they stand now.
    const RayGrid& rayGrid() const;
    float stepLength() const { return lastStep_; }

    size_t colliderCount() const { return colliders_.size(); }
    size_t bodyCount() const { return bodies_.size(); }
    size_t contactPairCount() const { return reporter_.pairCount(); }

private:
    // What moved since the previous sync; see World::closeTransformEpoch.
    uint64_t takeMoves();
    void syncBodies(uint64_t since);
    // Before the step: every collider that moved since `since` or whose settings code changed.
    void syncAllColliders(uint64_t since);
    // After it: only the colliders on bodies, which the step may have moved.
    void syncMovedBodyColliders(uint64_t since);
    void syncCollider(ColliderRec& c, const ShapeDesc& d);
    const std::vector<ColliderRec*>& bodyColliders();
    void rebuildCompounds();
    void writeBack();
    void collectContacts();

    void resolveTop(BodyRec& b);
    BodyRec* findOwner(const ColliderRec& c) const;
    void detachCollider(ColliderRec& c);
    void attachCollider(ColliderRec& c);
    void placeStandalone(ColliderRec& c, const btTransform& t, bool jump);
    // An object's box changed, `moved` metres away (INFINITY: in any other way).
    void rebox(btCollisionObject* o, float moved);
    void rebuildShape(ColliderRec& c);
    void applyMass(BodyRec& b);
    void readdBody(BodyRec& b);
    void refileBody(BodyRec& b);
    void configureBody(BodyRec& b);

    World& world_;
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics_;
    std::vector<std::unique_ptr<ColliderRec>> colliders_;
    std::vector<std::unique_ptr<BodyRec>> bodies_;
    std::vector<PhysicsStepHook*> hooks_;
    ContactReporter reporter_;
    // Shapes a compound may still point at until it is rebuilt.
    std::vector<std::unique_ptr<btCollisionShape>> graveyard_;
    // Filed in full at the first ray, then kept up as objects come, go and move.
    mutable RayGrid rayGrid_;
    mutable bool gridRefile_ = true;
    mutable bool gridMoved_ = true;
    bool structureDirty_ = true;
    uint64_t seenEpoch_ = 0;
    // Where the last look at static colliders left off (see syncAllColliders).
    uint64_t staticSince_ = 0;
    // The colliders that belong to a body, gathered again when one joins or leaves a body.
    std::vector<ColliderRec*> owned_;
    bool ownedDirty_ = true;
    uint32_t nextId_ = 1;
    float lastStep_ = 0.02f;
};

}  // namespace sl
