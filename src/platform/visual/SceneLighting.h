#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/visual/MeshRenderer.h"

namespace sl {

// The scene's light and atmosphere; the renderer uses the first live one.
class SceneLighting : public Component {
public:
    MeshColor ambient{0.45f, 0.45f, 0.5f, 1};
    MeshColor sunColor{1, 0.96f, 0.88f, 1};
    Vec3 sunDirection{-0.4f, -1.0f, -0.3f};
    MeshColor sky{0.55f, 0.72f, 0.92f, 1};
    MeshColor fogColor{0.7f, 0.78f, 0.88f, 1};
    float fogStart = 150, fogEnd = 600;
    bool night = false;
};

}  // namespace sl
