/*
 * Maps engine speed linearly onto pitch each frame. At the default pitches, halfway between idle
 * and maximum rpm gives 0.7 + 1.2 * 0.5 = 1.3; without a vehicle the last pitch stays.
 */
#include "platform/physics/EngineSound.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/physics/VehiclePhysics.h"

namespace sl {

void EngineSound::onEnable() {
    if (!vehicle) vehicle = gameObject().getComponent<VehiclePhysics>();
}

void EngineSound::onFrame() {
    const VehiclePhysics* v = vehicle.get();
    if (!v) return;
    const float span = v->maxRpm - v->idleRpm;
    const float t = span > 0 ? clamp01((v->engineRpm() - v->idleRpm) / span) : 0.0f;
    pitch_ = idlePitch + (maxPitch - idlePitch) * t;
}

SL_REGISTER_CLASS(EngineSound) {}

}  // namespace sl
