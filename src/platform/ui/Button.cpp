/*
 * Runs a button's bindings, testing interactable at each call, so a button disabled between press
 * and release skips its release bindings.
 */
#include "platform/ui/Button.h"

#include "platform/core/Reflection.h"

namespace sl {

SL_REGISTER_CLASS(Button) {}

Button::~Button() = default;

void Button::press() {
    if (interactable) onPress.invoke(&gameObject());
}

void Button::release() {
    if (interactable) onRelease.invoke(&gameObject());
}

void Button::click() {
    if (interactable) onClick.invoke(&gameObject());
}

}  // namespace sl
