/*
 * Keeps named flags in a small list and turns them into movement of a target object. Each frame
 * onFrame asks activePose which pose the flags select, restarts the blend when that choice
 * changes, and writes the rest placement plus the blended offset. Flag setters never touch the
 * transform, so several changes between two frames count only by their final state.
 */
#include "platform/anim/Animator.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Time.h"

namespace sl {

SL_REGISTER_CLASS(Animator) {}

// Declaring a flag again resets it to `initial`, even if it was set before.
void Animator::addParameter(std::string name, bool initial) {
    for (auto& [n, v] : params_)
        if (n == name) {
            v = initial;
            return;
        }
    params_.emplace_back(std::move(name), initial);
}

void Animator::setBool(std::string_view name, bool value) {
    for (auto& [n, v] : params_)
        if (n == name) {
            v = value;
            return;
        }
    params_.emplace_back(std::string(name), value);
}

bool Animator::getBool(std::string_view name) const {
    for (auto& [n, v] : params_)
        if (n == name) return v;
    return false;
}

bool Animator::hasParameter(std::string_view name) const {
    return std::any_of(params_.begin(), params_.end(), [&](auto& p) { return p.first == name; });
}

void Animator::addPose(std::string flag, Vec3 positionOffset, Vec3 eulerOffset) {
    // The check keeps a flag that is already set from being reset to false. It must come before
    // the move of `flag` below.
    if (!hasParameter(flag)) addParameter(flag);
    poses_.push_back({std::move(flag), positionOffset, eulerOffset});
}

GameObject* Animator::targetObject() const { return target ? target.get() : &gameObject(); }

// Scanning from the back gives the pose added last its priority.
int Animator::activePose() const {
    for (int i = int(poses_.size()) - 1; i >= 0; --i)
        if (getBool(poses_[size_t(i)].flag)) return i;
    return -1;
}

void Animator::onFrame() {
    if (poses_.empty()) return;
    GameObject* t = targetObject();
    // Taken once, before the first write, so every offset is measured from the same placement and
    // offsets cannot add up.
    if (!restKnown_) {
        restPosition_ = t->localPosition();
        restRotation_ = t->localRotation();
        restKnown_ = true;
    }
    const int goal = activePose();
    const Offset to = goal < 0 ? Offset{} : Offset{poses_[size_t(goal)].position, poses_[size_t(goal)].euler};
    if (goal != goal_) {
        goal_ = goal;
        // A change in mid-blend starts from the offset reached so far, so a half-open door turns
        // back without a jump. It still takes the full blendTime.
        from_ = now_;
        const bool there = from_.position == to.position && from_.euler == to.euler;
        progress_ = there ? 1.0f : 0.0f;
    }
    // Nothing to do once the pose is reached: writing the transform anyway would look like a
    // teleport to the physics of a leaf that carries a collider.
    if (progress_ >= 1) return;
    const float dt = time().deltaTime;
    if (dt <= 0) return;
    progress_ = blendTime > 0 ? std::min(1.0f, progress_ + dt / blendTime) : 1.0f;
    // Smoothstep: with blendTime 0.6 and 0.15 s gone, progress is 0.25 and s is 0.0625 * 2.5 =
    // 0.156, so a -95 degree turn stands at about -15.
    const float s = progress_ * progress_ * (3 - 2 * progress_);
    now_.position = lerp(from_.position, to.position, s);
    now_.euler = lerp(from_.euler, to.euler, s);
    t->setLocalPosition(restPosition_ + now_.position);
    t->setLocalRotation(restRotation_ * Quat::euler(now_.euler));
}

}  // namespace sl
