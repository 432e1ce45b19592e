#pragma once
// The completion dialog's breakdown, filled in each time the dialog comes up: the time left on
// the level clock, the stops the bus served, the passengers it carried, the pay, and one to three
// stars for the time left. It only reads; what the level pays and unlocks stays with
// GameCompleteScript.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace sl {

class Text;
class TimeerScript;

class ResultBreakdown : public Component {
public:
    SL_FIELD(Handle<TimeerScript>, timer);
    SL_FIELD(Handle<Text>, timeText);
    SL_FIELD(Handle<Text>, stopsText);
    SL_FIELD(Handle<Text>, passengersText);
    SL_FIELD(Handle<Text>, payText);
    // The earned faces of the stars, first to third; each shows once its share of the time is left.
    SL_FIELD(std::vector<ObjRef>, stars);

    // Seconds the level clock still had, out of kAllowance.
    static constexpr int kAllowance = 290;
    // Stars for `secondsLeft`: 3 with at least half the allowance left, 2 with a quarter, else 1.
    static int starsFor(int secondsLeft);
    // What the clock showed, turned into seconds of the allowance (a minute on it lasts 58 s).
    static int secondsLeft(int minutes, float seconds);

    void onEnable() override;
};

}  // namespace sl
