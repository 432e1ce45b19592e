/*
 * Holds a body's velocities and frozen state, whether or not a Bullet body exists yet. Setters
 * store the value first and pass it to Bullet only for a dynamic, unfrozen body; getters prefer
 * Bullet's value once rec_ is set. Enabling and disabling add and remove the body through
 * PhysicsWorld.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsRecords.h"
#include "platform/physics/PhysicsWorld.h"

namespace sl {

Vec3 Rigidbody::velocity() const { return rec_ ? toSl(rec_->body->getLinearVelocity()) : velocity_; }

void Rigidbody::setVelocity(Vec3 v) {
    velocity_ = v;
    if (rec_ && !rec_->kinematic && !frozen_) {
        rec_->body->setLinearVelocity(toBt(v));
        // A sleeping body would not move with its new velocity until woken.
        rec_->body->activate(true);
    }
}

Vec3 Rigidbody::angularVelocity() const { return rec_ ? toSl(rec_->body->getAngularVelocity()) : angularVelocity_; }

void Rigidbody::setAngularVelocity(Vec3 w) {
    angularVelocity_ = w;
    if (rec_ && !rec_->kinematic && !frozen_) {
        rec_->body->setAngularVelocity(toBt(w));
        rec_->body->activate(true);
    }
}

void Rigidbody::setFrozen(bool on) {
    frozen_ = on;
    if (on) {
        // The old velocities are overwritten, so releasing the body later does not bring them
        // back.
        velocity_ = angularVelocity_ = {};
        if (rec_ && !rec_->kinematic) {
            rec_->body->setLinearVelocity(btVector3(0, 0, 0));
            rec_->body->setAngularVelocity(btVector3(0, 0, 0));
        }
    }
    if (physics_) physics_->applyBodySettings(*this);
}

Rigidbody* Rigidbody::ensureKinematic(GameObject& o) {
    auto* rb = o.getComponent<Rigidbody>();
    if (!rb) rb = o.addComponent<Rigidbody>();
    // Set on an existing Rigidbody too, so a dynamic one is switched over.
    rb->isKinematic = true;
    return rb;
}

void Rigidbody::onEnable() {
    if (auto* p = world().service<PhysicsWorld>()) p->addBody(this);
}

void Rigidbody::onDisable() {
    if (physics_) physics_->removeBody(this);
}

SL_REGISTER_CLASS(Rigidbody) { c.op("setFrozen", &Rigidbody::setFrozen); }

}  // namespace sl
