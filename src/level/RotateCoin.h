#pragma once
// A coin spinning about its own z axis; it holds still while the game is paused.

#include "platform/core/Component.h"

namespace sl {

class RotateCoin : public Component {
public:
    // Degrees per frame.
    SL_FIELD(float, rotationvalue) = 0;

    void onFrame() override;
};

}  // namespace sl
