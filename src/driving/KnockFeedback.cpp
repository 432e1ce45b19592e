#include "driving/KnockFeedback.h"

#include <cmath>

#include "driving/SoundManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/physics/VehiclePhysics.h"

namespace sl {

namespace {
// A knock closing at this speed (m/s) sounds at full loudness.
constexpr float kLoudKnock = 3.0f;
}  // namespace

void KnockFeedback::takeOffShake() {
    // Only from where the shake left the camera: if something has placed it since, that stands.
    if (offset_.sqrLength() > 0 && gameObject().position() == shakenAt_) gameObject().setPosition(shakenAt_ - offset_);
    offset_ = {};
}

void KnockFeedback::onDisable() { takeOffShake(); }

void KnockFeedback::onFrame() {
    takeOffShake();
    if (!bus_ || !bus_->activeInHierarchy()) {
        bus_ = world().findWithTag("Player");
        knocks_ = -1;
    }
    const VehiclePhysics* v = bus_ ? bus_->getComponent<VehiclePhysics>() : nullptr;
    if (!v) return;
    // Counted from the first look, so a bus taken over mid-level makes no sound for old knocks.
    if (knocks_ >= 0 && v->knocks() > knocks_ && sound) sound->BumpSound(v->lastKnock() / kLoudKnock);
    knocks_ = v->knocks();
}

void KnockFeedback::onLateFrame() {
    const VehiclePhysics* v = bus_ ? bus_->getComponent<VehiclePhysics>() : nullptr;
    const float shake = v ? v->shake() : 0.0f;
    if (shake <= 0) return;
    // A quick wobble, mostly up and down, that dies away with the shake.
    const float t = float(world().time().gameTime);
    const float a = shake * shake * shakeMetres;
    offset_ = Vec3{std::sin(t * 53.0f) * 0.5f, std::sin(t * 71.0f + 1.3f), 0} * a;
    shakenAt_ = gameObject().position() + offset_;
    gameObject().setPosition(shakenAt_);
}

}  // namespace sl

using sl::KnockFeedback;

SL_REGISTER_CLASS(KnockFeedback) {}
