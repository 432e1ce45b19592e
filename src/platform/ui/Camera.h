#pragma once
// A viewpoint the renderer draws the 3D scene from: the object's position and rotation, looking
// along its forward axis. The camera that is drawn is the live one with the highest `depth` (the
// earliest created among equals), so switching views is making camera objects active and
// inactive.

#include "platform/core/Component.h"

namespace sl {

class World;

class Camera : public Component {
public:
    // Perspective projection; false gives an orthographic one of `orthographicSize` half-height.
    SL_FIELD(bool, perspective) = true;
    // Vertical field of view, degrees.
    SL_FIELD(float, fieldOfView) = 60;
    SL_FIELD(float, orthographicSize) = 50;
    SL_FIELD(float, nearClip) = 0.3f;
    SL_FIELD(float, farClip) = 1000;
    SL_FIELD(int, depth) = 0;

    // The camera the renderer draws from; null when none is active.
    static Camera* current(const World& w);
};

}  // namespace sl
