#pragma once
// The cockpit view's instruments: the steering wheel turns with the bus's steering and the
// speedometer's needle with its speed. It sits with the dashboard on the camera mounted at the
// driver's seat, so it works only while that view is on.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace sl {

class VehiclePhysics;

class Dashboard : public Component {
public:
    SL_FIELD(Handle<VehiclePhysics>, vehicle);
    // Turned about its own z axis (the column): clockwise for a right turn, as the driver sees it.
    SL_FIELD(ObjRef, wheel);
    // Turned about its own z axis over the dial.
    SL_FIELD(ObjRef, needle);
    // Degrees the wheel turns at full lock.
    SL_FIELD(float, wheelTurn) = 220;
    // Needle angle at standstill, degrees counter-clockwise from straight up, and its sweep.
    SL_FIELD(float, needleRest) = 120;
    SL_FIELD(float, degreesPerKmh) = 2.4f;
    SL_FIELD(float, topKmh) = 100;

    // The needle's angle for a speed, degrees counter-clockwise from straight up.
    float needleAngle(float kmh) const;

    void onFrame() override;
};

}  // namespace sl
