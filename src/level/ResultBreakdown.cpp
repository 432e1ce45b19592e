/*
 * Fills in the completion dialog whenever it is enabled, reading the level clock and the bus
 * tagged "Player". The clock's minutes and seconds are used twice, once as shown text and once
 * converted to seconds for the stars. A missing clock or bus leaves zeros, and a missing text is
 * skipped.
 */
#include "level/ResultBreakdown.h"

#include <algorithm>
#include <string>

#include "level/BusWorking.h"
#include "level/GameCompleteScript.h"
#include "level/TimeerScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"

namespace sl {

namespace {
std::string twoDigits(int v) { return (v < 10 ? "0" : "") + std::to_string(v); }
}  // namespace

int ResultBreakdown::starsFor(int left) {
    // Multiplying avoids the rounding of an integer division: of 290 seconds, 145 earns three
    // stars, 73 earns two (292) and 72 earns one (288).
    if (left * 2 >= kAllowance) return 3;
    if (left * 4 >= kAllowance) return 2;
    return 1;
}

int ResultBreakdown::secondsLeft(int minutes, float seconds) {
    // The clock runs each minute from 59 down to below 1: the whole seconds above that one.
    const int within = seconds < 1.0f ? 0 : int(seconds) - 1;
    // A full clock of 4:59 gives 4 * 58 + 58 = 290, exactly kAllowance.
    return std::clamp(minutes * 58 + within, 0, kAllowance);
}

void ResultBreakdown::onEnable() {
    const TimeerScript* clock = timer.get();
    const int minutes = clock ? clock->min : 0;
    const float seconds = clock ? clock->sec : 0;
    // Truncated the same way as the countdown's own label, so both show the same second.
    const int whole = seconds < 1.0f ? 0 : int(seconds);
    if (timeText) timeText->text = twoDigits(minutes) + ":" + twoDigits(whole);

    int served = 0, carried = 0;
    if (const GameObject* bus = world().findWithTag("Player")) {
        if (const auto* logic = bus->getComponent<BusWorking>()) served = logic->taskTotal;
        // Only children tagged "inbuspassenger" count as carried.
        if (const GameObject* riders = bus->find("passengers"))
            for (const GameObject* f : riders->children()) carried += f->compareTag("inbuspassenger") ? 1 : 0;
    }
    if (stopsText) stopsText->text = std::to_string(served);
    if (passengersText) passengersText->text = std::to_string(carried);
    if (payText) payText->text = "+" + std::to_string(GameCompleteScript::kLevelReward);

    const int earned = starsFor(secondsLeft(minutes, seconds));
    // Stars not earned are switched off too, so an earlier showing leaves none lit.
    for (size_t i = 0; i < stars.size(); ++i)
        if (GameObject* s = stars[i].get()) s->setActive(int(i) < earned);
}

}  // namespace sl

using sl::ResultBreakdown;

SL_REGISTER_CLASS(ResultBreakdown) {}
