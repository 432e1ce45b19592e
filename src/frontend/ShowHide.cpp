/*
 * Switches the target object on or off directly, so repeating either call leaves it in the same
 * state.
 */
#include "frontend/ShowHide.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

namespace sl {

void ShowHide::Show() { target->setActive(true); }

void ShowHide::Hide() { target->setActive(false); }

}  // namespace sl

using sl::ShowHide;

SL_REGISTER_CLASS(ShowHide) {
    c.op("Show", &ShowHide::Show);
    c.op("Hide", &ShowHide::Hide);
}
