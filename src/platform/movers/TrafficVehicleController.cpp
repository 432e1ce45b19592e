/*
 * Turns what lies ahead of a traffic vehicle into a hold on whatever drives it: an AiCarController
 * is given a point to stop at, a NavAgent a speed limit. The physics step updates the stuck clock
 * and the stop line watch, measures the room ahead, lets contact with the bus override it,
 * considers backing up, and only then holds or releases. Several clocks are kept as game times,
 * with -1 meaning not running. While enabled, the vehicle is on the world's traffic register.
 */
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
#include "platform/movers/NavAgent.h"
#include "platform/movers/SignalStopLine.h"
#include "platform/movers/TrafficRegistry.h"
#include "platform/movers/TrafficSpawner.h"
#include "platform/movers/WaypointMover.h"
#include "platform/movers/WaypointPath.h"
#include "platform/physics/Rigidbody.h"

namespace sl {

SL_REGISTER_CLASS(TrafficVehicleController) {
    // Traffic placed on top of other traffic is locked together from the first frame.
    c.check([](const TrafficVehicleController& v, std::vector<std::string>& out) {
        // Inactive vehicles are ignored on both sides, so dormant copies sharing one spot are not
        // reported.
        if (!v.gameObject().activeInHierarchy()) return;
        const Footprint me = v.footprint();
        for (const TrafficVehicleController* other : v.world().findComponents<TrafficVehicleController>()) {
            // Each pair once; half a metre apart is as stuck as touching.
            if (other->gameObject().id() <= v.gameObject().id() || !other->gameObject().activeInHierarchy()) continue;
            if (me.overlaps(other->footprint(), 0.5f))
                out.push_back("traffic vehicle starts overlapping \"" + other->gameObject().path() + "\"");
        }
    });
}

// Vehicles on a NavAgent take speed changes at once; this is what they are taken to brake at.
constexpr float kAgentBraking = 6.0f;
constexpr float kAgentFollowDistance = 4.0f;
// Front bumper stops this far short of what holds a NavAgent vehicle.
constexpr float kAgentStandoff = 0.5f;

// Bound here already, since other vehicles can ask for the footprint or speed as soon as this one
// is enabled, which may come before onStart.
void TrafficVehicleController::onCreate() { bind(); }

void TrafficVehicleController::bind() {
    car_ = gameObject().getComponent<AiCarController>();
    mover_ = gameObject().getComponent<WaypointMover>();
    agent_ = gameObject().getComponent<NavAgent>();
}

void TrafficVehicleController::onEnable() {
    registry_ = &TrafficRegistry::of(world());
    registry_->add(this);
}

void TrafficVehicleController::onDisable() {
    registry_ = nullptr;
    // Looked up afresh without creating one, so a world that has no register is simply skipped.
    if (auto* r = world().service<TrafficRegistry>()) r->remove(this);
}

void TrafficVehicleController::onStart() {
    // The movers may have been added after this controller.
    bind();
    if (AudioChannel* idle = idleEngineSound.get(); idle && idle->clip() && !idle->isPlaying()) {
        idle->loop = true;
        idle->play();
    }
}

void TrafficVehicleController::honk() {
    const double now = time().gameTime;
    // The last horn time starts far in the past, so the first call always gets through.
    if (now - lastHorn_ < hornInterval) return;
    lastHorn_ = now;
    if (AudioChannel* horn = hornSound.get()) horn->play();
}

Footprint TrafficVehicleController::footprint() const {
    const GameObject& o = gameObject();
    // A car's own size replaces the length and width fields, with z as its length and x as its
    // width.
    if (const AiCarController* car = car_.get())
        return Footprint::of(o.position(), o.forward(), car->size.z, car->size.x);
    return Footprint::of(o.position(), o.forward(), length, width);
}

float TrafficVehicleController::bodyLength() const {
    const AiCarController* car = car_.get();
    return car ? car->size.z : length;
}

float TrafficVehicleController::speed() const {
    if (const AiCarController* car = car_.get()) return car->currentSpeed();
    if (const NavAgent* agent = agent_.get()) return agent->currentSpeed();
    return 0.0f;
}

float TrafficVehicleController::braking() const {
    const AiCarController* car = car_.get();
    return car ? car->braking : kAgentBraking;
}

float TrafficVehicleController::followDistance() const {
    const AiCarController* car = car_.get();
    return car ? car->followDistance : kAgentFollowDistance;
}

void TrafficVehicleController::watchLines(const Footprint& me) {
    TrafficRegistry* reg = registry_;
    if (!reg) return;
    // The line across the lane nearest the front bumper, up to a few metres past it.
    const TrafficRegistry::LineSnap* nearest = nullptr;
    float nearestGap = 0;
    reg->linesNear(time(), me.position, 40, [&](const TrafficRegistry::LineSnap& line) {
        // 0.7 is about the cosine of 45 degrees, so lines for crossing or oncoming lanes drop out.
        if (dot(me.forward, line.forward) < 0.7f) return;
        const Vec3 d{line.position.x - me.position.x, 0, line.position.z - me.position.z};
        if (std::fabs(dot(d, cross(Vec3::up(), line.forward))) > line.width * 0.5f) return;
        // Measured from the front bumper, so a 4.5 m vehicle whose centre is 5 m short has a gap
        // of 2.75. It turns negative once the front is over, and the window below keeps such a
        // line for 3 m so that the crossing can be noticed.
        const float gap = dot(d, line.forward) - me.length * 0.5f;
        if (gap < -3 || gap > 30) return;
        if (!nearest || gap < nearestGap) nearest = &line, nearestGap = gap;
    });
    if (!nearest) {
        lastLine_ = nullptr;
        return;
    }
    // A crossing is the same line going from a positive gap to zero or less between two steps, say
    // 0.2 to -0.1. The lamp state is the one from the step before, so a light that turns red in
    // the very step of crossing does not count.
    if (nearest->line == lastLine_ && lastLineGap_ > 0 && nearestGap <= 0 && lastLineRed_)
        world().log().write("traffic crossed a stop line on red: " + gameObject().name());
    lastLine_ = nearest->line;
    lastLineGap_ = nearestGap;
    lastLineRed_ = nearest->red;
}

void TrafficVehicleController::giveWay(const Footprint& me, bool forPlayer, double now) {
    AiCarController* car = car_.get();
    if (!car || car->backingUp()) return;
    // Moving, or being held by something other than the bus, starts the wait over.
    if (!forPlayer || car->currentSpeed() > 0.1f) {
        waitingForBusSince_ = -1;
        return;
    }
    if (waitingForBusSince_ < 0) waitingForBusSince_ = now;
    if (now - waitingForBusSince_ < giveWayAfter) return;
    const GameObject* bus = player();
    const Rigidbody* rb = bus ? bus->getComponent<Rigidbody>() : nullptr;
    // A bus without a Rigidbody counts as standing.
    if (rb && rb->velocity().length() > 0.5f) return;
    // The road behind must take the whole manoeuvre plus the usual following distance. The clock
    // keeps running when it does not, so this is tried again on the next step.
    if (!roomBehind(me, giveWayDistance + car->followDistance)) return;
    // With the default fields, the wait set below lasts 6 / 1.5 + 5 = 9 seconds from now.
    car->backUp(giveWayDistance);
    waitingForBusSince_ = -1;
    // Then wait where it stopped, for the bus to pull round.
    gaveWayUntil_ = now + giveWayDistance / 1.5 + giveWayAfter;
}

double TrafficVehicleController::secondsStuck() const {
    const AiCarController* car = car_.get();
    // Without an AiCarController the answer is always 0.
    if (!holding_ || stuckSince_ < 0 || !car || car->maxSpeed <= 0) return 0;
    return time().gameTime - stuckSince_;
}

void TrafficVehicleController::onPhysicsStep() {
    AiCarController* car = car_.get();
    NavAgent* agent = car ? nullptr : agent_.get();
    const WaypointMover* mover = mover_.get();
    const bool drives =
        car ? car->isActiveAndEnabled()
            : agent && agent->isActiveAndEnabled() && mover && mover->isActiveAndEnabled() && mover->moving();
    if (!drives) {
        // Lifts the limit so that an old one does not linger on the agent while this controller is
        // not steering it.
        if (agent) agent->speedLimit = TrafficLookout::kNone;
        return;
    }
    const double now = time().gameTime;
    const float v = speed();
    if (v > 0.1f)
        stuckSince_ = -1;
    else if (stuckSince_ < 0)
        stuckSince_ = now;

    const Footprint me = footprint();
    watchLines(me);
    bool forPlayer = false;
    float room = roomAhead(me, v, forPlayer);
    // The wait after backing up applies only while the bus is still what holds the vehicle, so it
    // ends early once the bus has gone. Contact counts as being held by the player, whatever
    // roomAhead found.
    if (touchingBus(me) || (forPlayer && now < gaveWayUntil_)) {
        room = 0;
        forPlayer = true;
    }
    // Has to come after `forPlayer` is settled and before the early return below, so that a clear
    // road also resets the waiting clock.
    giveWay(me, forPlayer, now);
    if (room == TrafficLookout::kNone) {
        if (car && holding_) car->releaseHold();
        if (agent) agent->speedLimit = TrafficLookout::kNone;
        holding_ = false;
        heldByPlayerSince_ = -1;
        return;
    }
    // The stop point is for the front bumper, hence the half length: a 4.5 m car with 3 m of room
    // gets a point 5.25 m ahead of its centre. Negative room is taken as 0, so the point never
    // falls behind the bumper.
    if (car)
        car->holdAt(me.position + me.forward * (me.length * 0.5f + std::max(room, 0.0f)));
    else
        agent->speedLimit = TrafficLookout::speedFor(room, kAgentStandoff, kAgentBraking);
    holding_ = true;

    // The first step held by the player only starts the clock. After that honk() is called on each
    // step and spaces the sounds itself: with the defaults, a vehicle that stays held sounds at
    // about 2, 6 and 10 seconds.
    if (!forPlayer)
        heldByPlayerSince_ = -1;
    else if (heldByPlayerSince_ < 0)
        heldByPlayerSince_ = now;
    else if (v < 0.5f && now - heldByPlayerSince_ >= hornPatience)
        honk();
}

void TrafficVehicleController::onCollisionBegin(const Contact&) {
    if (AudioChannel* crash = crashSound.get()) crash->play();
}

}  // namespace sl
