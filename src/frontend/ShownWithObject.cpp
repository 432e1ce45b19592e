/*
 * Mirrors this component's enable and disable onto the linked object, and does nothing when none
 * is set.
 */
#include "frontend/ShownWithObject.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

namespace sl {

void ShownWithObject::onEnable() {
    if (shown) shown->setActive(true);
}

void ShownWithObject::onDisable() {
    if (shown) shown->setActive(false);
}

}  // namespace sl

using sl::ShownWithObject;

SL_REGISTER_CLASS(ShownWithObject) {}
