/*
 * Slows or releases a car by what its forward rays meet. onStart saves the agent's speed, which
 * must happen before a frame hands it back to the mover. On a frame without a hold, cast leaves
 * its result in hit_ and examine acts on it.
 */
#include "traffic/DetectPlayerAhead.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/movers/NavAgent.h"
#include "platform/movers/WaypointMover.h"

namespace sl {

SL_REGISTER_CLASS(DetectPlayerAhead) {
    c.check([](const DetectPlayerAhead& self, std::vector<std::string>& out) {
        if (!self.gameObject().getComponent<NavAgent>()) out.push_back("has no NavAgent");
        if (!self.gameObject().getComponent<WaypointMover>()) out.push_back("has no WaypointMover");
    });
}

namespace {
constexpr float kLookAhead = 10;
}

void DetectPlayerAhead::onStart() { prevspeed = gameObject().getComponent<NavAgent>()->speed; }

bool DetectPlayerAhead::cast(const GameObject& from) {
    const PhysicsWorld* physics = world().service<PhysicsWorld>();
    // Cleared so that nothing from an earlier ray is left in it.
    hit_ = RaycastHit{};
    // The markers sit on the car's own front: the car never sees itself.
    return physics && physics->raycast(from.position(), from.forward(), kLookAhead, hit_, &gameObject());
}

void DetectPlayerAhead::examine() {
    WaypointMover* mover = gameObject().getComponent<WaypointMover>();
    const GameObject* o = hit_.hitObject();
    if (o && o->compareTag("Player")) {
        playerdetected = true;
        mover->changeSpeed(0);
    } else {
        mover->changeSpeed(prevspeed);
    }
}

void DetectPlayerAhead::onFrame() {
    // A frame that ends a hold only restores the speed; it returns before casting, so the next
    // look ahead comes one frame later.
    if (playerdetected) {
        playerdetected = false;
        world().log().write("speeeeed : " + formatNumber(gameObject().getComponent<NavAgent>()->speed));
        gameObject().getComponent<WaypointMover>()->changeSpeed(prevspeed);
        return;
    }
    // The first ray to meet something ends the search: if the centre one meets a wall, left and
    // right are not cast.
    if (cast(*center) || cast(*left) || cast(*right)) examine();
}

}  // namespace sl
