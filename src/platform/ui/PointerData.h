#pragma once

#include "platform/device/InputState.h"

namespace sl {

class GameObject;

// What a pointer handler is told. Positions are screen points (see InputState.h).
struct PointerData {
    int pointerId = 0;
    Vec2 position;
    Vec2 delta;                    // since the previous event of this pointer
    Vec2 pressPosition;            // where it went down
    GameObject* target = nullptr;  // the element that got the down
};

}  // namespace sl
