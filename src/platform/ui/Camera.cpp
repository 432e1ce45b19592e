#include "platform/ui/Camera.h"

#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace sl {

SL_REGISTER_CLASS(Camera) {
    c.field("perspective", &Camera::perspective);
    c.field("fieldOfView", &Camera::fieldOfView);
    c.field("orthographicSize", &Camera::orthographicSize);
    c.field("nearClip", &Camera::nearClip);
    c.field("farClip", &Camera::farClip);
    c.field("depth", &Camera::depth);
}

Camera* Camera::current(const World& w) {
    Camera* best = nullptr;
    for (Camera* c : w.findComponents<Camera>())
        if (!best || c->depth > best->depth) best = c;
    return best;
}

}  // namespace sl
