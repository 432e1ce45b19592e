#pragma once
// A stop line across one lane at a signal: traffic moving along this object's forward direction
// stops short of it while any of its stop lamps is lit. The scene gives it the red and yellow
// lamps of the signal head that governs the lane, red first; the lamps are only read, never
// switched.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace sl {

class SignalStopLine : public Component {
public:
    SL_FIELD(std::vector<ObjRef>, stopLamps);
    // Across the lane, in metres; a vehicle whose centre passes outside it is not governed.
    SL_FIELD(float, width) = 4.0f;
    // Road beyond the line (the junction and a car's length after it) that must be free before a
    // vehicle crosses even on green, so that no one stalls inside the junction and locks it.
    SL_FIELD(float, clearDistance) = 24.0f;

    bool closed() const;
    // The first stop lamp, the red one, is lit.
    bool red() const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace sl
