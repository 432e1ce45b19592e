#pragma once
// A wheel spinning about its own x axis, every frame, paused or not.

#include "platform/core/Component.h"

namespace sl {

class rotateTyres : public Component {
public:
    // Degrees per frame.
    SL_FIELD(float, speed) = 50;

    void onFrame() override;
};

}  // namespace sl
