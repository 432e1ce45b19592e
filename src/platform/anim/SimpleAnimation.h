#pragma once
// A one-clip animation on a scene object: play() runs the clip from the start (again, if it is
// already running); a clip that does not loop ends after its length and the object goes back to
// its rest placement, or stays in the last pose with `holdLastPose`. The rest placement is taken
// at the first play. Runs on game time; disabling the component stops it where it is.

#include "platform/anim/AnimationClip.h"
#include "platform/core/Component.h"

namespace sl {

class SimpleAnimation : public Component {
public:
    AnimationClip clip;
    SL_FIELD(bool, playOnStart) = false;
    SL_FIELD(bool, holdLastPose) = false;

    void play();
    void stop();  // back to rest
    bool isPlaying() const { return playing_; }
    float elapsed() const { return elapsed_; }

    void onStart() override;
    void onFrame() override;
    void onDisable() override;

private:
    void apply(float t);  // pose at `t` of the clip, 0..1

    bool playing_ = false;
    bool restKnown_ = false;
    float elapsed_ = 0;
    Vec3 restPosition_;
    Quat restRotation_;
    Vec3 restScale_;
};

}  // namespace sl
