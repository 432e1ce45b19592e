#pragma once
// Applies what the devices wrote to the input state, as the first thing of every frame.

#include "platform/core/World.h"
#include "platform/device/InputState.h"

namespace sl {

class InputSystem : public WorldSystem {
public:
    explicit InputSystem(InputState& state) : state_(state) {}

    // Gives the world an input state and this system, once; later calls return the same state.
    static InputState& install(World& w);

    InputState& state() { return state_; }
    void onInput(World&) override { state_.beginFrame(); }

private:
    InputState& state_;
};

}  // namespace sl
