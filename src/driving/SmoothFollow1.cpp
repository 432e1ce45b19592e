/*
 * Places its object behind the target, easing yaw and height while applying the horizontal
 * distance in full. CamBtn only raises a flag. The next onLateFrame that has a target clears it
 * and picks the new target before computing the position.
 */
#include "driving/SmoothFollow1.h"

#include <cmath>

#include "platform/core/DebugLog.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace sl {

namespace {
// Interpolates between two headings along the shorter arc.
float lerpAngle(float from, float to, float t) {
    // From 350 to 10 the raw difference is -340, which becomes +20, so the turn passes through 360
    // instead of sweeping back.
    float delta = std::fmod(to - from, 360.0f);
    if (delta > 180) delta -= 360;
    if (delta < -180) delta += 360;
    return from + delta * clamp01(t);
}
}  // namespace

void SmoothFollow1::CamBtn() { cameraSwitch = true; }

void SmoothFollow1::onLateFrame() {
    if (!target) return;
    if (cameraSwitch) {
        cameraSwitch = false;
        if (cameraSwitchView.empty()) {
            world().log().warn("SmoothFollow1.CamBtn ignored: no views to switch to");
        } else {
            // Raised before use: from the default 0 with three views, presses pick 1, 2, then 0.
            ++Switch;
            if (Switch < 0 || Switch > int(cameraSwitchView.size()) - 1) Switch = 0;
            target = cameraSwitchView[size_t(Switch)];
            if (!target) return;
        }
    }
    const float dt = time().deltaTime;
    GameObject& self = gameObject();
    const Vec3 targetPos = target->position();
    const float wantedYaw = target->eulerAngles().y;
    const float wantedHeight = targetPos.y + height;
    // At rate 3 and a 0.02 s frame, 6% of the remaining angle closes.
    const float yaw = lerpAngle(self.eulerAngles().y, wantedYaw, rotationDamping * dt);
    const float newHeight = lerpf(self.position().y, wantedHeight, clamp01(heightDamping * dt));
    Vec3 pos = targetPos - Quat::euler(0, yaw, 0) * Vec3::forward() * distance;
    pos.y = newHeight;
    self.setPosition(pos);
    self.lookAt(targetPos);
}

}  // namespace sl

using sl::SmoothFollow1;

SL_REGISTER_CLASS(SmoothFollow1) { c.op("CamBtn", &SmoothFollow1::CamBtn); }
