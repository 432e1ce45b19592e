#pragma once
// On a traffic car that a waypoint mover steers through a navigation agent: looks 10 m ahead
// from three front markers and holds the car for one frame whenever the first ray that meets
// something meets the player's bus. The next frame restores the cruising speed, so a bus that
// stays in front makes the car stop and go on alternate frames.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/physics/PhysicsWorld.h"

namespace sl {

class DetectPlayerAhead : public Component {
public:
    SL_FIELD(ObjRef, center);
    SL_FIELD(ObjRef, left);
    SL_FIELD(ObjRef, right);
    // The agent's speed on the first frame: what a hold gives back.
    SL_FIELD(float, prevspeed) = 0;
    // A hold was applied on the previous examining frame.
    SL_FIELD(bool, playerdetected) = false;

    void onStart() override;
    void onFrame() override;

private:
    bool cast(const GameObject& from);
    void examine();

    RaycastHit hit_;
};

}  // namespace sl
