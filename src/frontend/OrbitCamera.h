#pragma once
// Flies its object slowly round a point, looking at it: the main menu's camera round the bus at
// its stop. A full circle, or with `sweep` a swing to and fro across an arc either side of the
// start (a street stop has houses behind it that a full circle would pass through). It goes by
// game time, so a headless run sees the same views frame for frame.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace sl {

class OrbitCamera : public Component {
public:
    Vec3 centre;
    SL_FIELD(float, radius) = 18;
    SL_FIELD(float, height) = 5;
    // What it looks at: this far above the centre, and this far to the camera's left, so that
    // the centre stands right of the middle of the screen.
    SL_FIELD(float, lookHeight) = 1.5f;
    SL_FIELD(float, lookAside) = 0;
    SL_FIELD(float, degreesPerSecond) = 4;
    // Where on the circle it starts, in degrees from the centre's +z towards +x.
    SL_FIELD(float, startAngle) = 0;
    // 0: round and round; otherwise the swing's reach either side of the start, in degrees.
    SL_FIELD(float, sweep) = 0;

    void onStart() override;
    void onLateFrame() override;
    // Where on the circle it stands now, in degrees as `startAngle`.
    float angle() const;

private:
    void place();
    double travelled_ = 0;
};

}  // namespace sl
