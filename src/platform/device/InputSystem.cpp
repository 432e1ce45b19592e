/*
 * Gives a world its input: reuses a registered InputState or adds one, then adds the system that
 * applies it.
 */
#include "platform/device/InputSystem.h"

#include <memory>

namespace sl {

InputState& InputSystem::install(World& w) {
    if (InputSystem* s = w.service<InputSystem>()) return s->state();
    InputState* state = w.service<InputState>();
    if (!state) state = w.addService(std::make_unique<InputState>());
    return w.addService(std::make_unique<InputSystem>(*state))->state();
}

}  // namespace sl
