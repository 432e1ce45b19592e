#pragma once
// Press feedback shared by the game's buttons: a pressed button shrinks and its release restores it.

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace sl {

inline constexpr float kPressedButtonScale = 0.8f;

inline void shrinkPressed(GameObject* button) {
    if (button) button->setLocalScale(Vec3::one() * kPressedButtonScale);
}

inline void restoreReleased(GameObject* button) {
    if (button) button->setLocalScale(Vec3::one());
}

}  // namespace sl
