#pragma once
// On an AI-driven traffic car with a trigger volume: each time the player's bus begins touching
// it the car loses one point of health; at 0 it stops for good and its "Fire" child is shown.

#include "platform/core/Component.h"

namespace sl {

class EnemyCars : public Component {
public:
    SL_FIELD(int, EnemyHealth) = 5;

    void onTriggerBegin(const Contact& c) override;
};

}  // namespace sl
