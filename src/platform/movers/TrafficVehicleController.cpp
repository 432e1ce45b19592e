#include "platform/movers/TrafficVehicleController.h"

#include "platform/audio/AudioChannel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/movers/TrafficRegistry.h"

namespace sl {

SL_REGISTER_CLASS(TrafficVehicleController) {
    c.field("idleEngineSound", &TrafficVehicleController::idleEngineSound)
        .optional()
        .field("crashSound", &TrafficVehicleController::crashSound)
        .optional()
        .field("hornSound", &TrafficVehicleController::hornSound)
        .optional()
        .field("nitroSound", &TrafficVehicleController::nitroSound)
        .optional()
        .field("doorCloseSound", &TrafficVehicleController::doorCloseSound)
        .optional()
        .field("doorOpenSound", &TrafficVehicleController::doorOpenSound)
        .optional()
        .field("length", &TrafficVehicleController::length)
        .field("width", &TrafficVehicleController::width)
        .field("hornInterval", &TrafficVehicleController::hornInterval);
}

void TrafficVehicleController::onEnable() { TrafficRegistry::of(world()).add(this); }

void TrafficVehicleController::onDisable() {
    if (auto* r = world().service<TrafficRegistry>()) r->remove(this);
}

void TrafficVehicleController::onStart() {
    if (AudioChannel* idle = idleEngineSound.get(); idle && idle->clip() && !idle->isPlaying()) {
        idle->loop = true;
        idle->play();
    }
}

void TrafficVehicleController::honk() {
    const double now = time().gameTime;
    if (now - lastHorn_ < hornInterval) return;
    lastHorn_ = now;
    if (AudioChannel* horn = hornSound.get()) horn->play();
}

void TrafficVehicleController::onCollisionBegin(const Contact&) {
    if (AudioChannel* crash = crashSound.get()) crash->play();
}

}  // namespace sl
