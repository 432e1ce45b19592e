#pragma once
// What the computer player's files share: the finger it taps with, and two small looks at the scene.

#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace sl::autoplay {

constexpr int kTapPointer = 9;

inline Vec3 flatten(Vec3 v) { return {v.x, 0, v.z}; }

inline GameObject* findTagged(GameObject* root, std::string_view tag) {
    if (root->compareTag(tag)) return root;
    for (GameObject* c : root->children())
        if (GameObject* f = findTagged(c, tag)) return f;
    return nullptr;
}

}  // namespace sl::autoplay
