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
    bool perspective = true;
    // Vertical field of view, degrees.
    float fieldOfView = 60;
    float orthographicSize = 50;
    float nearClip = 0.3f;
    float farClip = 1000;
    int depth = 0;

    // The camera the renderer draws from; null when none is active.
    static Camera* current(const World& w);
};

}  // namespace sl
