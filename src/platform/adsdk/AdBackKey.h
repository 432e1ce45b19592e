#pragma once
// The back key (Escape) while an ad covers the screen belongs to the ad, as on a phone: it closes
// an interstitial or app-open ad, a rewarded video once its reward is earned, and the mediation
// debugger; a rewarded video still counting down and the consent dialog (which wants an answer)
// keep it. Either way the game below never sees that press, so it cannot pause, leave a screen
// or open a dialog under the ad.

#include "platform/core/World.h"

namespace sl {

class InputState;
class SimulatedAdNetwork;

class AdBackKey : public WorldSystem {
public:
    static constexpr const char* kBackKey = "Escape";

    AdBackKey(SimulatedAdNetwork& network, InputState& input) : network_(network), input_(input) {}

    // After the input state took the frame's keys, before any component reads them.
    void onInput(World& world) override;

private:
    SimulatedAdNetwork& network_;
    InputState& input_;
};

}  // namespace sl
