#pragma once
// The main camera's follow behaviour: stays `distance` behind and `height` above its target with
// damped yaw and height, and looks at it.
//
// Two things keep the road in sight. The yaw follows faster the faster the target moves, and never
// trails the heading by more than `maxYawLag` degrees while it moves, so a turn at speed does not
// swing the bus out of the picture. And the camera never stands inside the city: what stands
// between the target and the camera (a building, a shelter, a wall) pulls it in along that line
// at once, and it eases back out when the way is clear. Moving bodies (traffic), trigger volumes
// and thin things (posts, poles, trunks) do not count: the camera looks past them.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace sl {

class SmoothFollow1 : public Component {
public:
    SL_FIELD(ObjRef, target, optional());
    // Metres behind the target, horizontally.
    SL_FIELD(float, distance) = 15;
    // Metres above the target.
    SL_FIELD(float, height) = 5;
    // Interpolation rates per second.
    SL_FIELD(float, heightDamping) = 3;
    SL_FIELD(float, rotationDamping) = 3;
    // Request to advance to the next entry of cameraSwitchView.
    SL_FIELD(bool, cameraSwitch) = false;
    SL_FIELD(std::vector<ObjRef>, cameraSwitchView);

private:
    SL_FIELD(int, Switch) = 0;

public:
    // The yaw rate grows by rotationDamping for every this many m/s of the target's speed.
    SL_FIELD(float, speedForDoubleRate) = 4;
    // Degrees the yaw may trail the target's heading while the target moves.
    SL_FIELD(float, maxYawLag) = 12;
    // Metres kept between the camera and whatever it is pulled in front of.
    SL_FIELD(float, clearance) = 0.6f;

    void CamBtn();

    void onLateFrame() override;

    // The yaw after one frame of following: from `yaw` towards `wanted` along the shorter arc by
    // the factor `rate` × `dt` (clamped to 0..1), then held within `maxLag` of `wanted` (a
    // negative `maxLag` holds nothing).
    static float followYaw(float yaw, float wanted, float rate, float dt, float maxLag);

private:
    // Where the camera may stand on the way from `from` to `wanted`: short of anything solid and
    // still in between.
    Vec3 clearOf(Vec3 from, Vec3 wanted);
    // The last step of every frame: the camera's place and where it looks.
    void place(Vec3 position, Vec3 lookAt);

    ObjRef lastTarget_;
    Vec3 lastTargetPos_;
    // The target's flat speed, m/s, smoothed.
    float speed_ = 0;
    // How far from the target the camera stands now, as a share of the wanted distance.
    float reach_ = 1;
    // The height the camera follows at, before it is pulled in.
    float followHeight_ = 0;
};

}  // namespace sl
