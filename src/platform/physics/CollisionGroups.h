#pragma once
// The Bullet broadphase group of each kind of collision object, and which groups meet.
// Private to src/platform/physics.

#include "platform/physics/ShapeDesc.h"

namespace sl::physics_detail {

// Broadphase groups. Which pairs may meet is decided here, so Bullet never looks at the others
// (the ground against 200 static trigger volumes would otherwise cost a narrowphase test each).
inline constexpr int kDynamic = 1 << 0;
inline constexpr int kStatic = 1 << 1;
inline constexpr int kKinematic = 1 << 2;
inline constexpr int kStaticTrigger = 1 << 3;
inline constexpr int kMovingTrigger = 1 << 4;
inline constexpr int kAllGroups = kDynamic | kStatic | kKinematic | kStaticTrigger | kMovingTrigger;

inline int maskFor(int group) {
    switch (group) {
        case kStatic: return kDynamic | kMovingTrigger;
        case kKinematic: return kDynamic | kStaticTrigger | kMovingTrigger;
        case kStaticTrigger: return kDynamic | kKinematic | kMovingTrigger;
        default: return kAllGroups;
    }
}

inline int triggerMask(int group, const ShapeDesc& d) {
    if (group == kMovingTrigger && !d.meetsStatic) return kDynamic | kKinematic | kMovingTrigger;
    return maskFor(group);
}

}  // namespace sl::physics_detail
