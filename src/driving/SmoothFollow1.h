#pragma once
// The main camera's follow behaviour: stays `distance` behind and `height` above its target with
// damped yaw and height, and looks at it.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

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
    void CamBtn();

    void onLateFrame() override;
};

}  // namespace sl
