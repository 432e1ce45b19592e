#pragma once
// A figure leaving the bus: walks straight at the third child of the level's last stop.

#include "platform/core/Component.h"

namespace sl {

class PassengerDropMovement : public Component {
public:
    void onFrame() override;
};

}  // namespace sl
