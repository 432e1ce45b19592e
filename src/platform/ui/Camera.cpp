#include "platform/ui/Camera.h"

#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace sl {

SL_REGISTER_CLASS(Camera) {}

Camera* Camera::current(const World& w) {
    Camera* best = nullptr;
    // The strict comparison keeps the earlier camera on a tie: depths 0, 2, 2 pick the second.
    for (Camera* c : w.findComponents<Camera>())
        if (!best || c->depth > best->depth) best = c;
    return best;
}

}  // namespace sl
