#include "content/FigureMotion.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Time.h"
#include "platform/ui/Camera.h"
#include "platform/visual/MeshRenderer.h"

namespace sl {

namespace {
// More than this in one frame is a jump (a figure put somewhere), not a step.
constexpr float kJump = 0.75f;
// Degrees at full pace: legs forward and back, knees on the forward swing, arms, forward lean.
constexpr float kLegSwing = 30;
constexpr float kKneeBend = 55;
constexpr float kArmSwing = 24;
constexpr float kLean = 5;
// Metres the body rises as the legs pass each other.
constexpr float kBob = 0.035f;
// Seconds to sit down or stand up.
constexpr float kSitTime = 0.5f;

void turnX(const ObjRef& limb, float deg) {
    if (GameObject* o = limb.get()) {
        const float h = deg * kDeg2Rad * 0.5f;
        o->setLocalRotation({std::sin(h), 0, 0, std::cos(h)});
    }
}
// The idle sway is slow: stepped ten times a second it looks the same and costs a sixth.
constexpr float kSwaySteps = 10;
}  // namespace

void FigureMotion::onStart() {
    animator_ = gameObject().getComponent<Animator>();
    if (GameObject* m = model.get()) {
        modelRest_ = m->localPosition();
        // A run that never draws builds its meshes empty: there is nothing to pose.
        const auto* mesh = body ? body->getComponent<MeshRenderer>() : nullptr;
        drawn_ = mesh && mesh->hasTriangles();
    }
}

void FigureMotion::onFrame() {
    if (!drawn_) return;
    const Time& t = time();
    GameObject& self = gameObject();
    const GameObject* parent = self.parent();
    const Vec3 local = self.localPosition();
    float moved = 0;
    if (known_ && parent == lastParent_) {
        Vec3 d = local - lastLocal_;
        d.y = 0;
        moved = d.length();
        if (moved > kJump) moved = 0;
    }
    known_ = true;
    lastParent_ = parent;
    lastLocal_ = local;
    // A few times a second: near enough to the camera to show the jointed parts? Seated figures
    // always are (the seat pose is theirs only).
    if (far && t.frameCount >= nextRangeCheck_) {
        nextRangeCheck_ = t.frameCount + 8;
        const Camera* cam = Camera::current(world());
        const bool near = !cam || sit_ > 0 || distance(cam->gameObject().position(), self.position()) < nearRange;
        if (near != near_) showNear(near);
    }
    // Game time; a walker that steps by the frame moves while the game is paused as well.
    float dt = t.deltaTime;
    if (dt <= 0 && moved > 0) dt = t.unscaledDeltaTime;
    if (dt <= 0) return;  // paused: the pose holds

    const float v = moved / dt;
    speed_ += (v - speed_) * std::min(1.0f, dt * 8);
    if (speed_ < 0.02f) speed_ = 0;
    phase_ = std::fmod(phase_ + moved / std::max(stride, 0.1f), 1.0f);
    idle_ = std::fmod(idle_ + dt, 1000.0f);
    const bool sitting = animator_ && animator_->getBool("issit");
    sit_ = std::clamp(sit_ + (sitting ? dt : -dt) / kSitTime, 0.0f, 1.0f);
    if (!near_) return;
    // Standing or sitting still, the pose only changes with the sway's next step.
    const float step = std::floor(idle_ * kSwaySteps);
    const bool still = speed_ == 0 && (sit_ == 0 || sit_ == 1);
    if (still && wasStill_ && step == lastStep_ && sit_ == lastSit_) return;
    lastStep_ = step;
    lastSit_ = sit_;
    wasStill_ = still;
    pose();
}

void FigureMotion::showNear(bool near) {
    near_ = near;
    for (const ObjRef* part : {&body, &leftArm, &rightArm, &leftLeg, &rightLeg})
        if (GameObject* o = part->get()) o->setActive(near);
    if (GameObject* o = far.get()) o->setActive(!near);
    // Back near, the pose is written afresh.
    wasStill_ = false;
}

void FigureMotion::pose() {
    const float sit = sit_ * sit_ * (3 - 2 * sit_);
    const float walk = std::clamp(speed_ / std::max(pace, 0.1f), 0.0f, 1.4f) * (1 - sit);
    const float a = 2 * kPi * phase_;
    const float s = std::sin(a), c = std::cos(a);
    // Standing still, the body sways a little and the arms with it.
    const float still = (1 - std::min(walk, 1.0f)) * (1 - sit);
    const float sway = std::sin(2 * kPi * (std::floor(idle_ * kSwaySteps) / kSwaySteps * 0.3f + idlePhase)) * still;

    const float legL = -kLegSwing * walk * s, legR = kLegSwing * walk * s;
    const float kneeL = kKneeBend * walk * std::max(0.0f, c) + 4 * walk;
    const float kneeR = kKneeBend * walk * std::max(0.0f, -c) + 4 * walk;
    turnX(leftLeg, lerpf(legL, -88, sit));
    turnX(rightLeg, lerpf(legR, -88, sit));
    turnX(leftShin, lerpf(kneeL, 88, sit));
    turnX(rightShin, lerpf(kneeR, 88, sit));
    turnX(leftArm, lerpf(kArmSwing * walk * s + 2.5f * sway, -30, sit));
    turnX(rightArm, lerpf(-kArmSwing * walk * s - 2.5f * sway, -30, sit));
    if (GameObject* m = model.get()) {
        const float bob = kBob * walk * std::fabs(c);
        m->setLocalPosition(modelRest_ + Vec3{0, bob - sitDrop * sit, -sitBack * sit});
        const float x = kLean * walk * kDeg2Rad * 0.5f, z = 1.2f * sway * kDeg2Rad * 0.5f;
        // The lean about x, then the sway about z, in one.
        const float cx = std::cos(x), sx = std::sin(x), cz = std::cos(z), sz = std::sin(z);
        m->setLocalRotation({sx * cz, -sx * sz, cx * sz, cx * cz});
    }
}

}  // namespace sl

using sl::FigureMotion;

SL_REGISTER_CLASS(FigureMotion) {}
