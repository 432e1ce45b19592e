#pragma once
// The press effect alone, without a click sound: for buttons whose click handler plays the sound
// itself, so that one tap sounds once (the level buttons).

#include "platform/core/Component.h"

namespace sl {

class PressFeedback : public Component {
public:
    void Pressed(GameObject* obj);
    void Released(GameObject* obj);
};

}  // namespace sl
