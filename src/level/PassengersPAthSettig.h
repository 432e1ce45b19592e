#pragma once
// On a stop: switches on the passenger group that belongs to the driven bus.

#include "platform/core/Component.h"

namespace sl {

class PassengersPAthSettig : public Component {
public:
    void onStart() override;
};

}  // namespace sl
