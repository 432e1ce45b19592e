/*
 * Casts rays against a grid that is brought up to date only when it is asked for. The first
 * rayGrid() call files every object, and the first call after a step refreshes the movers; until
 * that first filing, rebox() leaves the grid alone. raycast() walks the grid for the closest
 * collider its filter accepts and turns the hit's fraction back into scene terms.
 */
#include "platform/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/RayQuery.h"

namespace sl {

void PhysicsWorld::rebox(btCollisionObject* o, float moved) {
    dynamics_->updateSingleAabb(o);
    // What moves is re-filed for rays once a step (RayGrid keeps slack for that); what is carried
    // further by code, or stands still otherwise, is re-filed now.
    if (!gridRefile_ && moved > RayGrid::kSlack) rayGrid_.update(o);
}

const RayGrid& PhysicsWorld::rayGrid() const {
    if (gridRefile_) {
        rayGrid_.clear();
        // A body's solid has no object of its own; it is filed through its body below.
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

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                           const GameObject* ignore) const {
    const Vec3 d = direction.normalized();
    // The negated test also turns away a NaN length.
    if (d.sqrLength() == 0 || !(maxDistance > 0)) return false;
    // Capped before the end point is computed, so an infinite length still gives a finite segment.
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
    // The fraction is of the capped length: 0.25 of a 40 m ray is 10 m.
    hit.distance = h.fraction * maxDistance;
    hit.point = origin + d * hit.distance;
    hit.normal = toSl(h.normal);
    hit.collider = h.collider->obj;
    hit.body = h.collider->bodyObject();
    return true;
}

}  // namespace sl
