#pragma once
// Two small looks at the scene that the computer player's route planner and driver share.

#include <string_view>

#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

namespace sl::autoplay {

inline Vec3 flatten(Vec3 v) { return {v.x, 0, v.z}; }

inline GameObject* findTagged(GameObject* root, std::string_view tag) {
    if (root->compareTag(tag)) return root;
    for (GameObject* c : root->children())
        if (GameObject* f = findTagged(c, tag)) return f;
    return nullptr;
}

}  // namespace sl::autoplay
