#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/visual/MeshRenderer.h"

namespace sl {

// A point light (street lights, headlights); the renderer uses the nearest ones to the camera.
class PointLight : public Component {
public:
    // Out of line, beside the registration: a program that uses the class links that in too.
    ~PointLight() override;

    MeshColor color{1, 0.85f, 0.6f, 1};
    SL_FIELD(float, range) = 20;
    SL_FIELD(float, intensity) = 1;
};

}  // namespace sl
