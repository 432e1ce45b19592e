#pragma once
// On the player's bus: looks ahead along a far and a near ray for signal stop markers and writes
// to the developer log what the light ahead shows and whether the bus reached the line on red.
// It only reports; running a red light costs the player nothing.

#include "platform/core/Component.h"
#include "platform/physics/PhysicsWorld.h"

namespace sl {

class checkSignalForPlayer : public Component {
public:
    SL_FIELD(float, distance) = 0;   // far ray
    SL_FIELD(float, distance1) = 0;  // near ray
    // A stop marker was reported and the far ray has not come free since.
    SL_FIELD(bool, detctSignal) = false;
    // A crossing of the near line was reported.
    SL_FIELD(bool, detctSignal1) = false;

    void onFrame() override;

private:
    bool look(float length);
    static bool isStopMarker(const RaycastHit& h);

    RaycastHit hit_;
};

}  // namespace sl
