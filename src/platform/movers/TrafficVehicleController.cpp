#include "platform/movers/TrafficVehicleController.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/AudioChannel.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/Time.h"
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
    if (const AiCarController* car = car_.get()) return Footprint::of(o.position(), o.forward(), car->size.z, car->size.x);
    return Footprint::of(o.position(), o.forward(), length, width);
}

float TrafficVehicleController::speed() const {
    const AiCarController* car = car_.get();
    return car ? car->currentSpeed() : 0.0f;
}

const TrafficLookout::Way* TrafficVehicleController::pathAhead() const {
    const AiCarController* car = car_.get();
    const WaypointPath* r = car ? car->route.get() : nullptr;
    if (!r || r->count() < 2) return nullptr;
    const Time& t = time();
    if (pathTime_ == t.fixedTime && pathFrame_ == t.frameCount) return &path_;
    pathTime_ = t.fixedTime;
    pathFrame_ = t.frameCount;

    // Walk the route's legs from the front bumper on, rather than looking every point up afresh.
    const std::vector<Vec3>& pts = r->points();
    const size_t n = pts.size();
    const float total = r->length();
    const size_t legs = r->loop ? n : n - 1;
    legStart_.resize(n + 1);
    for (size_t i = 0; i < n; ++i) legStart_[i] = r->distanceAt(i);
    legStart_[n] = total;
    auto legEnd = [&](size_t i) { return legStart_[i + 1]; };
    float s = car->routePosition() + car->size.z * 0.5f;
    if (r->loop && total > 0) {
        s = std::fmod(s, total);
        if (s < 0) s += total;
    }
    size_t leg = 0;
    while (leg + 1 < legs && legEnd(leg) <= s) ++leg;

    path_.points.clear();
    for (float walked = 0; walked <= lookout.range; walked += kPathStep, s += kPathStep) {
        while (s > legEnd(leg)) {
            if (leg + 1 < legs) {
                ++leg;
            } else if (r->loop && total > 0) {
                leg = 0;
                s -= total;
            } else {
                s = legEnd(leg);
                break;
            }
        }
        const Vec3 a = pts[leg], b = pts[(leg + 1) % n];
        const float from = legStart_[leg], len = legEnd(leg) - from;
        path_.points.push_back(len > 1e-6f ? lerp(a, b, std::clamp((s - from) / len, 0.0f, 1.0f)) : a);
    }
    path_.fitBounds();
    return &path_;
}

float TrafficVehicleController::gapTo(const Footprint& me, const Footprint& other) const {
    if (const TrafficLookout::Way* path = pathAhead()) return TrafficLookout::alongPath(*path, kPathStep, other, margin(me));
    return lookout.toBody(me, other);
}

bool TrafficVehicleController::junctionBlocked(const Footprint& me, float lineAhead, float distance) const {
    const TrafficLookout::Way* way = pathAhead();
    TrafficRegistry* reg = world().service<TrafficRegistry>();
    if (!way || !reg) return false;
    const std::vector<Vec3>* path = &way->points;
    constexpr float kSlow = 1.5f;
    const size_t first = size_t(lineAhead / kPathStep) + 1;
    const size_t last = std::min(path->size(), size_t((lineAhead + distance) / kPathStep) + 1);
    const float near = lineAhead + distance + 10;
    for (const TrafficRegistry::VehicleSnap& v : reg->vehicleSnapshot(time())) {
        if (v.vehicle == this || v.speed >= kSlow || !within(v.footprint.position, me.position, near)) continue;
        for (size_t k = first; k < last; ++k)
            if (TrafficLookout::covers(v.footprint, (*path)[k], margin(me))) return true;
    }
    return false;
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
    TrafficRegistry* reg = world().service<TrafficRegistry>();
    if (!reg) return room;
    const Time& t = time();

    for (const TrafficRegistry::LineSnap& line : reg->lineSnapshot(t)) {
        if (!within(line.position, me.position, reach)) continue;
        const float gap = lookout.toStopLine(me, line.position, line.forward, line.width);
        if (gap == TrafficLookout::kNone) continue;
        // Don't enter the junction on green without room to leave it: a car stuck inside blocks
        // the cross traffic that gets the next green, and the junction locks.
        constexpr float kJunctionLook = 15;
        if (!line.closed && (gap > kJunctionLook || !junctionBlocked(me, gap, line.clearDistance))) continue;
        // The light changed too late to stop before the line: going on is the safe choice.
        if (speed > 0.5f && speed * speed > 2 * car.braking * gap) continue;
        room = std::min(room, gap - stopLineStandoff);
    }

    const uint64_t myId = gameObject().id();
    for (const TrafficRegistry::VehicleSnap& other : reg->vehicleSnapshot(t)) {
        if (other.vehicle == this || !within(other.footprint.position, me.position, reach)) continue;
        const float gap = gapTo(me, other.footprint);
        if (gap == TrafficLookout::kNone) continue;
        // Each in the other's way: the one nearer to the other gives way. Both work out the same
        // two distances, so they agree on who goes.
        const float back = other.vehicle->car_ ? other.vehicle->gapTo(other.footprint, me) : TrafficLookout::kNone;
        if (back < gap || (back == gap && other.id < myId)) continue;
        room = std::min(room, gap - car.followDistance);
    }

    if (const GameObject* bus = player(); bus && within(bus->position(), me.position, reach)) {
        float busLength = 12, busWidth = 2.6f;
        if (const TrafficSpawner* s = TrafficSpawner::current()) {
            busLength = s->playerLength;
            busWidth = s->playerWidth;
        }
        const float gap = gapTo(me, Footprint::of(bus->position(), bus->forward(), busLength, busWidth));
        if (gap != TrafficLookout::kNone && gap - car.followDistance <= room) {
            room = gap - car.followDistance;
            forPlayer = true;
        }
    }
    return room;
}

double TrafficVehicleController::secondsStuck() const {
    const AiCarController* car = car_.get();
    if (!holding_ || stuckSince_ < 0 || !car || car->maxSpeed <= 0) return 0;
    return time().gameTime - stuckSince_;
}

void TrafficVehicleController::onPhysicsStep() {
    AiCarController* car = car_.get();
    if (!car || !car->isActiveAndEnabled()) return;
    const double now = time().gameTime;
    if (car->currentSpeed() > 0.1f) stuckSince_ = -1;
    else if (stuckSince_ < 0) stuckSince_ = now;

    const Footprint me = footprint();
    bool forPlayer = false;
    const float room = roomAhead(me, car->currentSpeed(), forPlayer);
    if (room == TrafficLookout::kNone) {
        if (holding_) car->releaseHold();
        holding_ = false;
        heldByPlayerSince_ = -1;
        return;
    }
    car->holdAt(me.position + me.forward * (me.length * 0.5f + std::max(room, 0.0f)));
    holding_ = true;

    if (!forPlayer) heldByPlayerSince_ = -1;
    else if (heldByPlayerSince_ < 0) heldByPlayerSince_ = now;
    else if (car->currentSpeed() < 0.5f && now - heldByPlayerSince_ >= hornPatience) honk();
}

void TrafficVehicleController::onCollisionBegin(const Contact&) {
    if (AudioChannel* crash = crashSound.get()) crash->play();
}

}  // namespace sl
