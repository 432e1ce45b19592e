/*
 * Runs one clip by keeping an elapsed time and recomputing the whole pose from the stored rest
 * placement each frame. play must come first, as it records that rest; until then stop does
 * nothing and onFrame returns early.
 */
#include "platform/anim/SimpleAnimation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Time.h"

namespace sl {

SL_REGISTER_CLASS(SimpleAnimation) {
    c.op("play", &SimpleAnimation::play);
    c.op("stop", &SimpleAnimation::stop);
}

void SimpleAnimation::play() {
    GameObject& o = gameObject();
    if (!restKnown_) {
        restPosition_ = o.localPosition();
        restRotation_ = o.localRotation();
        restScale_ = o.localScale();
        restKnown_ = true;
    }
    playing_ = true;
    elapsed_ = 0;
    // Shows the first pose at once, so a scaleFrom other than 1 does not wait for the next frame.
    apply(0);
}

void SimpleAnimation::stop() {
    if (!restKnown_) return;
    playing_ = false;
    elapsed_ = 0;
    GameObject& o = gameObject();
    o.setLocalPosition(restPosition_);
    o.setLocalRotation(restRotation_);
    o.setLocalScale(restScale_);
}

void SimpleAnimation::onStart() {
    if (playOnStart) play();
}

void SimpleAnimation::onFrame() {
    if (!playing_) return;
    const float dt = time().deltaTime;
    if (dt <= 0) return;
    elapsed_ += dt;
    // Keeps a zero or negative length from reaching the divisions and fmod below.
    const float len = std::max(clip.length, 1e-4f);
    if (clip.loop) {
        // The overshoot carries into the next cycle: 1.03 s into a 1 s loop becomes 0.03.
        elapsed_ = std::fmod(elapsed_, len);
        apply(elapsed_ / len);
        return;
    }
    if (elapsed_ < len) {
        apply(elapsed_ / len);
        return;
    }
    // The last frame usually lands past the end, so the exact final pose is applied here.
    if (holdLastPose) {
        apply(1);
        playing_ = false;
        elapsed_ = len;
    } else {
        stop();
    }
}

// The clock and pose are left alone, but enabling again does not resume the clip; only play does.
void SimpleAnimation::onDisable() { playing_ = false; }

void SimpleAnimation::apply(float t) {
    // A loop swings out and back so its end meets its start; a single run eases in and out.
    const float s = clip.loop ? 0.5f - 0.5f * std::cos(2 * kPi * t) : t * t * (3 - 2 * t);
    GameObject& o = gameObject();
    o.setLocalPosition(restPosition_ + clip.moveBy * s);
    o.setLocalRotation(restRotation_ * Quat::euler(clip.rotateBy * s));
    o.setLocalScale(restScale_ * lerpf(clip.scaleFrom, clip.scaleTo, s));
}

}  // namespace sl
