#pragma once
// Parking marker whose three segments blink in a running pattern.

#include "platform/core/Component.h"

namespace sl {

class ParkingAnimScript : public Component {
public:
    void onStart() override;

private:
    Routine run();
};

}  // namespace sl
