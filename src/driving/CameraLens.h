#pragma once
// The field of view a camera position asks for: the camera controller gives it to the follow
// camera whenever that position becomes its target, so each view of the cycle has its own lens.

#include "platform/core/Component.h"

namespace sl {

class CameraLens : public Component {
public:
    // Vertical, degrees.
    SL_FIELD(float, fieldOfView) = 60;
};

}  // namespace sl
