#pragma once
// How the sync tells what moved: signatures of the transform versions along a parent chain,
// the distance past which a move is a jump, and transforms equal to within rounding.
// Private to src/platform/physics.

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>

#include "platform/core/GameObject.h"

namespace sl::physics_detail {

// A kinematic body carried further than this in one step was put there, not driven there.
inline constexpr float kJumpDistance = 3.0f;

inline uint64_t mix(uint64_t h, uint64_t v) {
    return (h ^ (v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2))) * 0x100000001b3ull;
}

struct Sigs {
    uint64_t structure = 1469598103934665603ull;  // who the ancestors are
    uint64_t pose = 1469598103934665603ull;       // ... and their transform versions
    uint64_t below = 0;                           // pose of the nodes under `stopAt` only
};

// Every transform change bumps its object's version; hashing the versions along the parent chain
// tells cheaply whether an object moved in the world, and whether it moved within its body.
inline Sigs chainSigs(const GameObject* o, const GameObject* stopAt) {
    Sigs s;
    bool stopped = false;
    for (; o; o = o->parent()) {
        if (o == stopAt && !stopped) {
            s.below = s.pose;
            stopped = true;
        }
        auto p = uint64_t(reinterpret_cast<uintptr_t>(o));
        s.structure = mix(s.structure, p);
        s.pose = mix(mix(s.pose, p), o->transformVersion());
    }
    if (!stopped) s.below = s.pose;
    return s;
}

inline bool sameTransform(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() < 1e-10f &&
           std::fabs(a.getRotation().dot(b.getRotation())) > 1.0f - 1e-7f;
}

}  // namespace sl::physics_detail
