#pragma once
// The screen box of a laid-out interface object, for layout tests.
#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/UiRect.h"

namespace sl::test {

struct Box {
    float left, bottom, right, top;
};

inline Box boxOf(const GameObject& o) {
    Box b{1e9f, 1e9f, -1e9f, -1e9f};
    for (const Vec3& c : o.getComponent<UiRect>()->worldCorners())
        b = {std::min(b.left, c.x), std::min(b.bottom, c.y), std::max(b.right, c.x), std::max(b.top, c.y)};
    return b;
}

inline bool overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

}  // namespace sl::test
