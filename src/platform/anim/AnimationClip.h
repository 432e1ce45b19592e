#pragma once
// A procedural clip for SimpleAnimation: over `length` game seconds the object moves, turns and
// scales from its rest placement by the given amounts, eased at both ends. A looping clip goes
// out and comes back within each cycle (a bob, a sway), so it repeats without a jump.

#include <string>

#include "platform/core/Math.h"

namespace sl {

struct AnimationClip {
    std::string name;
    float length = 1.0f;
    bool loop = false;
    Vec3 moveBy;          // local offset at the end (a loop: at mid-cycle)
    Vec3 rotateBy;        // local euler degrees reached at the end
    float scaleFrom = 1;  // multipliers of the rest scale
    float scaleTo = 1;
};

}  // namespace sl
