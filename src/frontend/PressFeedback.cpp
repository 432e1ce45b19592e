/*
 * Forwards press and release to the shared button-scaling helpers, keeping no state; bind both, so
 * that a shrunken button is restored.
 */
#include "frontend/PressFeedback.h"

#include "platform/core/Reflection.h"
#include "platform/ui/ButtonScale.h"

namespace sl {

void PressFeedback::Pressed(GameObject* obj) { shrinkPressed(obj); }

void PressFeedback::Released(GameObject* obj) { restoreReleased(obj); }

}  // namespace sl

using sl::PressFeedback;

SL_REGISTER_CLASS(PressFeedback) {
    c.op("Pressed", &PressFeedback::Pressed);
    c.op("Released", &PressFeedback::Released);
}
