#pragma once
// What the driver feels of a knock against a kerb, a post or a tree: the bump sound, louder for a
// harder knock, and a small shake of the camera this component sits on. The shake is laid over
// whatever placed the camera this frame and taken off again before the next, so the views and
// their follow behaviour never see it.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace sl {

class SoundManager;

class KnockFeedback : public Component {
public:
    SL_FIELD(Handle<SoundManager>, sound);
    // How far a full shake moves the camera, metres.
    SL_FIELD(float, shakeMetres) = 0.12f;

    void onFrame() override;
    void onLateFrame() override;
    void onDisable() override;

    // The offset laid over the camera this frame.
    Vec3 offset() const { return offset_; }

private:
    void takeOffShake();

    ObjRef bus_;
    int knocks_ = -1;
    Vec3 offset_;
    Vec3 shakenAt_;
};

}  // namespace sl
