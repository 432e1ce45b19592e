#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/visual/MeshRenderer.h"

namespace sl {

// The scene's light and atmosphere; the renderer uses the first live one. Ambient light comes
// from the sky above (`ambient`) and, dimmer and warmer, bounced off the ground below
// (`ambient` times `groundBounce`). The sky is drawn from `fogColor` at the horizon, so distant
// meshes fade into it, to `sky` overhead.
class SceneLighting : public Component {
public:
    // Out of line, beside the registration: a program that uses the class links that in too.
    ~SceneLighting() override;

    MeshColor ambient{0.56f, 0.6f, 0.7f, 1};
    MeshColor groundBounce{0.72f, 0.66f, 0.56f, 1};
    MeshColor sunColor{0.8f, 0.77f, 0.7f, 1};
    Vec3 sunDirection{-0.4f, -1.0f, -0.3f};
    MeshColor sky{0.36f, 0.58f, 0.9f, 1};
    MeshColor fogColor{0.72f, 0.8f, 0.9f, 1};
    float fogStart = 150, fogEnd = 600;
    float cloudCover = 0.45f;  // 0 a clear sky, 1 overcast
    // Towards the moon, drawn with the stars in the sky of a night scene; low in the sky, so the
    // views along the streets see it.
    Vec3 moonDirection{0.62f, 0.3f, 0.72f};
    SL_FIELD(bool, night) = false;
};

}  // namespace sl
