/*
 * Signs a collider on with the physics world when enabled and off when disabled, through back
 * pointers which that world sets and clears.
 */
#include "platform/physics/Collider.h"

#include "platform/core/World.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/PhysicsWorld.h"

namespace sl {

Rigidbody* Collider::attachedRigidbody() const { return rec_ && rec_->owner ? rec_->owner->comp : nullptr; }

void Collider::onEnable() {
    if (auto* p = world().service<PhysicsWorld>()) p->addCollider(this);
}

void Collider::onDisable() {
    if (physics_) physics_->removeCollider(this);
}

}  // namespace sl
