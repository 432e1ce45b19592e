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

namespace {
bool within(Vec3 a, Vec3 b, float reach) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz <= reach * reach;
}
}  // namespace

// Vehicles on a NavAgent take speed changes at once; this is what they are taken to brake at.
constexpr float kAgentBraking = 6.0f;
constexpr float kAgentFollowDistance = 4.0f;
// Front bumper stops this far short of what holds a NavAgent vehicle.
constexpr float kAgentStandoff = 0.5f;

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
    if (now - lastHorn_ < hornInterval) return;
    lastHorn_ = now;
    if (AudioChannel* horn = hornSound.get()) horn->play();
}

Footprint TrafficVehicleController::footprint() const {
    const GameObject& o = gameObject();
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

const WaypointPath* TrafficVehicleController::route() const {
    const WaypointPath* r = nullptr;
    if (const AiCarController* car = car_.get()) r = car->route.get();
    // A mover running its route backwards looks straight ahead instead.
    else if (const WaypointMover* m = mover_.get(); m && !m->reverse)
        r = m->path.get();
    return r && r->count() >= 2 ? r : nullptr;
}

float TrafficVehicleController::routeAlong(const WaypointPath& r) const {
    if (const AiCarController* car = car_.get()) return car->routePosition();
    // A mover heads straight for its current waypoint from the one before it.
    const size_t n = r.count();
    const size_t to = size_t(std::clamp(mover_->currentWaypoint(), 0, int(n) - 1));
    if (to == 0 && !r.loop) return 0;
    const size_t from = (to + n - 1) % n;
    const std::vector<Vec3>& pts = r.points();
    const Vec3 a = pts[from], b = pts[to];
    const Vec3 ab{b.x - a.x, 0, b.z - a.z};
    const Vec3 p = gameObject().position();
    const float len2 = ab.sqrLength();
    const float t = len2 > 1e-8f ? std::clamp(dot(Vec3{p.x - a.x, 0, p.z - a.z}, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return r.distanceAt(from) + t * std::sqrt(len2);
}

const TrafficVehicleController::WayStart* TrafficVehicleController::wayStart() const {
    const WaypointPath* r = route();
    if (!r) return nullptr;
    const Time& t = time();
    if (start_.time == t.fixedTime && start_.frame == t.frameCount && start_.route == r) return &start_;
    start_.time = t.fixedTime;
    start_.frame = t.frameCount;
    start_.route = r;

    const std::vector<Vec3>& pts = r->points();
    const std::vector<float>& at = r->distances();
    const size_t n = pts.size();
    const float total = r->length();
    const size_t legs = r->loop ? n : n - 1;
    float s = routeAlong(*r) + bodyLength() * 0.5f;
    if (r->loop && total > 0) {
        s = std::fmod(s, total);
        if (s < 0) s += total;
    }
    auto legEnd = [&](size_t i) { return i + 1 < n ? at[i + 1] : total; };
    // The first leg that ends past the bumper (the last one if none does): the distances grow
    // along the route. Past the end of an open route the bumper is held at its end.
    size_t leg = 0;
    if (!std::isnan(s)) {
        const auto first = at.begin() + 1;
        leg = size_t(std::upper_bound(first, at.begin() + ptrdiff_t(legs), s) - first);
    }
    if (s > legEnd(leg) && !(r->loop && total > 0)) s = legEnd(leg);
    start_.leg = leg;
    start_.along = s;
    const Vec3 a = pts[leg], b = pts[leg + 1 < n ? leg + 1 : 0];
    const float from = at[leg], len = legEnd(leg) - from;
    start_.point = len > 1e-6f ? lerp(a, b, std::clamp((s - from) / len, 0.0f, 1.0f)) : a;
    return &start_;
}

const TrafficLookout::Way* TrafficVehicleController::pathAhead() const {
    const WayStart* start = wayStart();
    if (!start) return nullptr;
    const Time& t = time();
    if (pathTime_ == t.fixedTime && pathFrame_ == t.frameCount) return &path_;
    pathTime_ = t.fixedTime;
    pathFrame_ = t.frameCount;

    // A car standing where it stood the step before has the same way ahead.
    const WaypointPath* r = start->route;
    const uint64_t version = r->geometryVersion();
    if (pathFor_.route == r && pathFor_.version == version && pathFor_.leg == start->leg &&
        pathFor_.along == start->along && pathFor_.range == lookout.range)
        return &path_;
    pathFor_ = {r, version, start->leg, start->along, lookout.range};

    // Walk the route's legs from the front bumper on, rather than looking every point up afresh.
    const std::vector<Vec3>& pts = r->points();
    const std::vector<float>& at = r->distances();
    const size_t n = pts.size();
    const float total = r->length();
    const size_t legs = r->loop ? n : n - 1;
    auto legEnd = [&](size_t i) { return i + 1 < n ? at[i + 1] : total; };
    float s = start->along;
    size_t leg = start->leg;

    path_.points.clear();
    constexpr float kFar = TrafficLookout::kNone;
    float minX = kFar, maxX = -kFar, minZ = kFar, maxZ = -kFar;
    // The leg under the walk, read again only when the walk runs past its end.
    Vec3 a, b;
    float from = 0, end = 0, len = 0;
    auto enter = [&](size_t i) {
        a = pts[i], b = pts[i + 1 < n ? i + 1 : 0];
        from = at[i], end = legEnd(i), len = end - from;
    };
    enter(leg);
    for (float walked = 0; walked <= lookout.range; walked += kPathStep, s += kPathStep) {
        while (s > end) {
            if (leg + 1 < legs) {
                enter(++leg);
            } else if (r->loop && total > 0) {
                enter(leg = 0);
                s -= total;
            } else {
                s = end;
                break;
            }
        }
        const Vec3 p = len > 1e-6f ? lerp(a, b, std::clamp((s - from) / len, 0.0f, 1.0f)) : a;
        path_.points.push_back(p);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z), maxZ = std::max(maxZ, p.z);
    }
    path_.minX = minX, path_.maxX = maxX, path_.minZ = minZ, path_.maxZ = maxZ;
    return &path_;
}

float TrafficVehicleController::gapTo(const Footprint& me, const Footprint& other) const {
    return gapFrom(wayStart(), me, other);
}

float TrafficVehicleController::gapFrom(const WayStart* start, const Footprint& me, const Footprint& other) const {
    if (start) {
        // No point of the way is further than the range from its start, and a body the way
        // passes near has a point of it within its half length and width and the margin: a body
        // further off needs no way worked out to be left out (a metre spare for the rounding).
        const float near = lookout.range + other.length * 0.5f + other.width * 0.5f + 2 * margin(me) + 1;
        if (!within(other.position, start->point, near)) return TrafficLookout::kNone;
        return TrafficLookout::alongPath(*pathAhead(), kPathStep, other, margin(me));
    }
    return lookout.toBody(me, other);
}

bool TrafficVehicleController::junctionBlocked(const Footprint& me, float lineAhead, float distance) const {
    const TrafficLookout::Way* way = pathAhead();
    TrafficRegistry* reg = registry_;
    if (!way || !reg) return false;
    const std::vector<Vec3>* path = &way->points;
    constexpr float kSlow = 1.5f;
    const size_t first = size_t(lineAhead / kPathStep) + 1;
    const size_t last = std::min(path->size(), size_t((lineAhead + distance) / kPathStep) + 1);
    const float near = lineAhead + distance + 10;
    bool blocked = false;
    reg->vehiclesNear(time(), me.position, near, [&](const TrafficRegistry::VehicleSnap& v) {
        if (blocked || v.vehicle == this || v.speed >= kSlow || !within(v.footprint.position, me.position, near))
            return;
        for (size_t k = first; k < last && !blocked; ++k)
            blocked = TrafficLookout::covers(v.footprint, (*path)[k], margin(me));
    });
    return blocked;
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

Footprint TrafficVehicleController::busFootprint(const GameObject& bus) const {
    float busLength = 12, busWidth = 2.6f;
    if (const TrafficSpawner* s = TrafficSpawner::current()) {
        busLength = s->playerLength;
        busWidth = s->playerWidth;
    }
    return Footprint::of(bus.position(), bus.forward(), busLength, busWidth);
}

float TrafficVehicleController::roomAhead(const Footprint& me, float speed, bool& forPlayer) const {
    const float reach = lookout.range + 15;
    float room = TrafficLookout::kNone;
    forPlayer = false;
    TrafficRegistry* reg = registry_;
    if (!reg) return room;
    const Time& t = time();
    const float brake = braking();
    const float follow = followDistance();
    // Where the way starts, once for every body looked at below.
    const WayStart* start = wayStart();

    reg->linesNear(t, me.position, reach, [&](const TrafficRegistry::LineSnap& line) {
        if (!within(line.position, me.position, reach)) return;
        const float gap = lookout.toStopLine(me, line.position, line.forward, line.width);
        if (gap == TrafficLookout::kNone) return;
        // Don't enter the junction on green without room to leave it: a car stuck inside blocks
        // the cross traffic that gets the next green, and the junction locks.
        constexpr float kJunctionLook = 15;
        if (!line.closed && (gap > kJunctionLook || !junctionBlocked(me, gap, line.clearDistance))) return;
        // The light changed too late to stop before the line: going on is the safe choice.
        if (speed > 0.5f && speed * speed > 2 * brake * gap) return;
        room = std::min(room, gap - stopLineStandoff);
    });

    const uint64_t myId = gameObject().id();
    auto inTheWay = [&](const TrafficRegistry::VehicleSnap& other) {
        if (other.vehicle == this || !within(other.footprint.position, me.position, reach)) return;
        const float gap = gapFrom(start, me, other.footprint);
        if (gap == TrafficLookout::kNone) return;
        // Each in the other's way: the one nearer to the other gives way. Both work out the same
        // two distances, so they agree on who goes.
        const float back = other.vehicle->gapTo(other.footprint, me);
        if (back < gap || (back == gap && other.id < myId)) return;
        room = std::min(room, gap - follow);
    };
    // Only what stands by the way ahead can be in it: every point of the way lies within the
    // lookout's range of where it starts, so look in the cells about that point, not in all those
    // about the vehicle. The way itself is only worked out for a body near enough (gapTo).
    if (start && lookout.range >= 0) {
        constexpr float kBodyReach = 15;
        const float out = lookout.range + kBodyReach;
        const Vec3 p = start->point;
        reg->vehiclesIn(t, p.x - out, p.x + out, p.z - out, p.z + out, inTheWay);
    } else {
        reg->vehiclesNear(t, me.position, reach, inTheWay);
    }

    if (const GameObject* bus = player(); bus && within(bus->position(), me.position, reach)) {
        const float gap = gapFrom(start, me, busFootprint(*bus));
        if (gap != TrafficLookout::kNone && gap - follow <= room) {
            room = gap - follow;
            forPlayer = true;
        }
    }
    return room;
}

bool TrafficVehicleController::touchingBus(const Footprint& me) const {
    const GameObject* bus = player();
    if (!bus || !within(bus->position(), me.position, me.length + 20)) return false;
    const Footprint b = busFootprint(*bus);
    constexpr float kTouch = 0.3f;
    if (!me.overlaps(b, kTouch)) return false;
    const Vec3 d = b.position - me.position;
    // A bus against the vehicle's tail is left behind by driving on.
    return dot(d, me.forward) > -me.length * 0.25f;
}

bool TrafficVehicleController::roomBehind(const Footprint& me, float metres) const {
    TrafficRegistry* reg = registry_;
    if (!reg) return true;
    const Footprint back{me.position, me.forward * -1.0f, me.length, me.width};
    bool free = true;
    reg->vehiclesNear(time(), me.position, metres + 15, [&](const TrafficRegistry::VehicleSnap& other) {
        if (free && other.vehicle != this && lookout.toBody(back, other.footprint) < metres) free = false;
    });
    return free;
}

void TrafficVehicleController::watchLines(const Footprint& me) {
    TrafficRegistry* reg = registry_;
    if (!reg) return;
    // The line across the lane nearest the front bumper, up to a few metres past it.
    const TrafficRegistry::LineSnap* nearest = nullptr;
    float nearestGap = 0;
    reg->linesNear(time(), me.position, 40, [&](const TrafficRegistry::LineSnap& line) {
        if (dot(me.forward, line.forward) < 0.7f) return;
        const Vec3 d{line.position.x - me.position.x, 0, line.position.z - me.position.z};
        if (std::fabs(dot(d, cross(Vec3::up(), line.forward))) > line.width * 0.5f) return;
        const float gap = dot(d, line.forward) - me.length * 0.5f;
        if (gap < -3 || gap > 30) return;
        if (!nearest || gap < nearestGap) nearest = &line, nearestGap = gap;
    });
    if (!nearest) {
        lastLine_ = nullptr;
        return;
    }
    if (nearest->line == lastLine_ && lastLineGap_ > 0 && nearestGap <= 0 && lastLineRed_)
        world().log().write("traffic crossed a stop line on red: " + gameObject().name());
    lastLine_ = nearest->line;
    lastLineGap_ = nearestGap;
    lastLineRed_ = nearest->red;
}

void TrafficVehicleController::giveWay(const Footprint& me, bool forPlayer, double now) {
    AiCarController* car = car_.get();
    if (!car || car->backingUp()) return;
    if (!forPlayer || car->currentSpeed() > 0.1f) {
        waitingForBusSince_ = -1;
        return;
    }
    if (waitingForBusSince_ < 0) waitingForBusSince_ = now;
    if (now - waitingForBusSince_ < giveWayAfter) return;
    const GameObject* bus = player();
    const Rigidbody* rb = bus ? bus->getComponent<Rigidbody>() : nullptr;
    if (rb && rb->velocity().length() > 0.5f) return;
    if (!roomBehind(me, giveWayDistance + car->followDistance)) return;
    car->backUp(giveWayDistance);
    waitingForBusSince_ = -1;
    // Then wait where it stopped, for the bus to pull round.
    gaveWayUntil_ = now + giveWayDistance / 1.5 + giveWayAfter;
}

double TrafficVehicleController::secondsStuck() const {
    const AiCarController* car = car_.get();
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
    if (touchingBus(me) || (forPlayer && now < gaveWayUntil_)) {
        room = 0;
        forPlayer = true;
    }
    giveWay(me, forPlayer, now);
    if (room == TrafficLookout::kNone) {
        if (car && holding_) car->releaseHold();
        if (agent) agent->speedLimit = TrafficLookout::kNone;
        holding_ = false;
        heldByPlayerSince_ = -1;
        return;
    }
    if (car)
        car->holdAt(me.position + me.forward * (me.length * 0.5f + std::max(room, 0.0f)));
    else
        agent->speedLimit = TrafficLookout::speedFor(room, kAgentStandoff, kAgentBraking);
    holding_ = true;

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
