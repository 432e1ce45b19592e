#pragma once
// The player's taps on the ad overlays: the close control of a full-screen ad closes it and a
// tap elsewhere on the ad is its click; the consent dialog's two buttons answer it; the
// debugger's close control closes it. The topmost overlay takes the tap. While any of these is
// up the interface is blocked (UiSystem), so a tap never reaches both.

#include "platform/core/World.h"
#include "platform/device/InputState.h"

namespace sl {

class SimulatedAdNetwork;

class AdOverlayInput : public WorldSystem {
public:
    AdOverlayInput(SimulatedAdNetwork& network, const InputState& input) : network_(network), input_(input) {}

    void onInput(World& world) override;
    // One tap at a screen point; true when an overlay took it.
    bool tap(const World& world, Vec2 screen);

private:
    SimulatedAdNetwork& network_;
    const InputState& input_;
};

}  // namespace sl
