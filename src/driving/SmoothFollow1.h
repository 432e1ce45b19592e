#pragma once
// The main camera's follow behaviour: stays `distance` behind and `height` above its target with
// damped yaw and height, and looks at it.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace sl {

class SmoothFollow1 : public Component {
public:
    ObjRef target;
    // Metres behind the target, horizontally.
    float distance = 15;
    // Metres above the target.
    float height = 5;
    // Interpolation rates per second.
    float heightDamping = 3;
    float rotationDamping = 3;
    // Request to advance to the next entry of cameraSwitchView.
    bool cameraSwitch = false;
    std::vector<ObjRef> cameraSwitchView;

private:
    int Switch = 0;

public:
    // Lets the class registry reach the private fields.
    struct Registration;

    void CamBtn();

    void onLateFrame() override;
};

}  // namespace sl
