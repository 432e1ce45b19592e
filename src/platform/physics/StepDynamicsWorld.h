#pragma once
// Bullet's dynamics world with the per-step work cut to what the physics world leaves to it.
// Private to src/platform/physics.

#include <btBulletDynamicsCommon.h>

namespace sl::physics_detail {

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

}  // namespace sl::physics_detail
