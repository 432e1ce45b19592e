#pragma once
// Bullet's dispatcher as the physics world runs it: which broadphase pairs are tested at all,
// and trigger pairs carried along untested while neither side moves relative to the other.
// Private to src/platform/physics.

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <unordered_map>

namespace sl::physics_detail {

// What a trigger pair looked like when its overlap was last worked out, and where both stood in
// the step before this one.
struct TriggerPose {
    const btCollisionAlgorithm* algorithm = nullptr;
    const btCollisionShape* shape0 = nullptr;
    const btCollisionShape* shape1 = nullptr;
    int revision0 = 0, revision1 = 0;
    btTransform relative;  // of object 1 in object 0's frame, when last tested
    btTransform last0, last1;
    uint32_t step = 0;
};

// The dispatcher also remembers the trigger pairs it tested, so that a pair whose two sides keep
// their places relative to each other (a figure riding in the bus, a car waiting on a stop line)
// is carried along with its old result instead of being tested again: the overlap of two shapes
// depends only on where one stands relative to the other.
class Dispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    std::unordered_map<uint64_t, TriggerPose> triggerPoses;
    uint32_t step = 0;
    btManifoldArray scratch;

    void forgetStalePoses() {
        std::erase_if(triggerPoses, [&](const auto& e) { return e.second.step != step; });
    }
};

// Skips a body against its own triggers, a solid riding inside a body against that body, and a
// trigger pair that no component on either side would hear of.
void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info);

}  // namespace sl::physics_detail
