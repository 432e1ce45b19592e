#pragma once
// Moves a figure's limbs: a walk whose stride follows how far the figure really went this frame,
// a slow idle sway while it stands, and a seated pose while its animator's "issit" is set. It reads
// the animator's flags and the figure's own movement and never changes either, so whatever moves
// the figure (a waypoint mover, a walker, the bus it rides in) keeps doing so unchanged.
//
// The limbs are the model's children, each turning about its own origin (hips, shoulders, knees);
// the model itself bobs and lowers onto the seat. Distance is measured in the figure's parent's
// space, so a figure riding in a moving bus does not walk on the spot.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace sl {

class Animator;

class FigureMotion : public Component {
public:
    SL_FIELD(ObjRef, model);
    // The jointed body's own mesh, and the whole figure standing as one mesh, shown instead of the
    // jointed parts beyond `nearRange` metres of the camera, where a stride is a pixel or two.
    SL_FIELD(ObjRef, body);
    SL_FIELD(ObjRef, far, optional());
    SL_FIELD(float, nearRange) = 40;
    SL_FIELD(ObjRef, leftArm);
    SL_FIELD(ObjRef, rightArm);
    SL_FIELD(ObjRef, leftLeg);
    SL_FIELD(ObjRef, rightLeg);
    SL_FIELD(ObjRef, leftShin);
    SL_FIELD(ObjRef, rightShin);
    // Metres of ground one whole walk cycle (two steps) covers at the pace `pace`.
    SL_FIELD(float, stride) = 1.5f;
    SL_FIELD(float, pace) = 1.6f;
    // How far the model drops and slides back to sit on a seat.
    SL_FIELD(float, sitDrop) = 0.35f;
    SL_FIELD(float, sitBack) = 0.1f;
    // A per-figure offset of the idle sway, so a queue does not breathe in step.
    SL_FIELD(float, idlePhase) = 0;

    // The smoothed walking speed, metres per second, and how far into the seated pose it is (0..1).
    float speed() const { return speed_; }
    float seated() const { return sit_; }
    float cycle() const { return phase_; }
    // The jointed parts are shown (near the camera, or seated).
    bool near() const { return near_; }

    void onStart() override;
    void onFrame() override;

private:
    void pose();
    void showNear(bool near);

    Animator* animator_ = nullptr;
    const GameObject* lastParent_ = nullptr;
    Vec3 lastLocal_;
    bool known_ = false;
    float speed_ = 0;
    float phase_ = 0;
    float sit_ = 0;
    float idle_ = 0;
    Vec3 modelRest_;
    bool drawn_ = false;
    bool wasStill_ = false;
    bool near_ = true;
    int64_t nextRangeCheck_ = 0;  // the pose last written was a still one
    float lastStep_ = -1;
    float lastSit_ = -1;
};

}  // namespace sl
