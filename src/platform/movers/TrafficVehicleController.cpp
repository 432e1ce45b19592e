#include "platform/movers/TrafficVehicleController.h"

#include <algorithm>

#include "platform/audio/AudioChannel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/movers/AiCarController.h"
#include "platform/movers/WaypointPath.h"
#include "platform/movers/SignalStopLine.h"
#include "platform/movers/TrafficRegistry.h"
#include "platform/movers/TrafficSpawner.h"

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
        .field("stopLineStandoff", &TrafficVehicleController::stopLineStandoff)
        .field("hornPatience", &TrafficVehicleController::hornPatience)
        .field("hornInterval", &TrafficVehicleController::hornInterval);
}

namespace {
bool within(Vec3 a, Vec3 b, float reach) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz <= reach * reach;
}
}  // namespace

void TrafficVehicleController::onCreate() { car_ = gameObject().getComponent<AiCarController>(); }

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

Footprint TrafficVehicleController::footprint() const {
    const GameObject& o = gameObject();
    Footprint f{o.position(), o.forward(), length, width};
    if (const AiCarController* car = car_.get()) {
        f.length = car->size.z;
        f.width = car->size.x;
    }
    return f;
}

GameObject* TrafficVehicleController::player() const {
    if (TrafficSpawner* s = TrafficSpawner::current(); s && s->player) return s->player.get();
    // Without a spawner, look for the bus now and then rather than every step.
    if (!player_ && time().gameTime >= nextPlayerSearch_) {
        nextPlayerSearch_ = time().gameTime + 1.0;
        player_ = world().findWithTag("Player");
    }
    return player_.get();
}

float TrafficVehicleController::roomAhead(const Footprint& me, float speed, bool& forPlayer) const {
    const AiCarController& car = *car_;
    const float reach = lookout.range + 15;
    float room = TrafficLookout::kNone;
    forPlayer = false;
    const TrafficRegistry* reg = world().service<TrafficRegistry>();
    if (!reg) return room;

    for (const SignalStopLine* line : reg->stopLines()) {
        const GameObject& lo = line->gameObject();
        const Vec3 lp = lo.position();
        if (!within(lp, me.position, reach) || !line->closed()) continue;
        const float gap = lookout.toStopLine(me, lp, lo.forward(), line->width);
        if (gap == TrafficLookout::kNone) continue;
        // The light changed too late to stop before the line: going on is the safe choice.
        if (speed > 0.5f && speed * speed > 2 * car.braking * gap) continue;
        room = std::min(room, gap - stopLineStandoff);
    }

    for (const TrafficVehicleController* other : reg->vehicles()) {
        if (other == this || !within(other->gameObject().position(), me.position, reach)) continue;
        const Footprint them = other->footprint();
        const float gap = lookout.toBody(me, them);
        if (gap == TrafficLookout::kNone) continue;
        // Each in the other's way: the one nearer to the other's side gives way.
        const float back = lookout.toBody(them, me);
        if (back < gap || (back == gap && other->gameObject().id() < gameObject().id())) continue;
        room = std::min(room, gap - car.followDistance);
    }

    if (const GameObject* bus = player(); bus && within(bus->position(), me.position, reach)) {
        float busLength = 12, busWidth = 2.6f;
        if (const TrafficSpawner* s = TrafficSpawner::current()) {
            busLength = s->playerLength;
            busWidth = s->playerWidth;
        }
        const float gap = lookout.toBody(me, {bus->position(), bus->forward(), busLength, busWidth});
        if (gap != TrafficLookout::kNone && gap - car.followDistance <= room) {
            room = gap - car.followDistance;
            forPlayer = true;
        }
    }
    return room;
}

void TrafficVehicleController::onPhysicsStep() {
    AiCarController* car = car_.get();
    if (!car || !car->isActiveAndEnabled()) return;
    const Footprint me = footprint();
    bool forPlayer = false;
    const float room = roomAhead(me, car->currentSpeed(), forPlayer);
    if (room == TrafficLookout::kNone) {
        if (holding_) car->releaseHold();
        holding_ = false;
        heldByPlayerSince_ = -1;
        return;
    }
    const Vec3 ahead = me.forward.normalized();
    car->holdAt(me.position + ahead * (me.length * 0.5f + std::max(room, 0.0f)));
    holding_ = true;

    const double now = time().gameTime;
    if (!forPlayer) heldByPlayerSince_ = -1;
    else if (heldByPlayerSince_ < 0) heldByPlayerSince_ = now;
    else if (car->currentSpeed() < 0.5f && now - heldByPlayerSince_ >= hornPatience) honk();
}

void TrafficVehicleController::onCollisionBegin(const Contact&) {
    if (AudioChannel* crash = crashSound.get()) crash->play();
}

}  // namespace sl
