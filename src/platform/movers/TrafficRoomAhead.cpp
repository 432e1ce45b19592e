// What a traffic vehicle must stop short of: closed stop lines, a blocked junction beyond a
// green one, other vehicles and the player's bus in its way; and whether the road behind is free.

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/movers/TrafficRegistry.h"
#include "platform/movers/TrafficSpawner.h"
#include "platform/movers/TrafficVehicleController.h"

namespace sl {

namespace {
bool within(Vec3 a, Vec3 b, float reach) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz <= reach * reach;
}
}  // namespace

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
        return TrafficLookout::alongPath(*pathAhead(start), kPathStep, other, margin(me));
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
    if (TrafficSpawner* s = TrafficSpawner::current(world()); s && s->player) return s->player.get();
    // Without a spawner, look for the bus now and then rather than every step.
    if (!player_ && time().gameTime >= nextPlayerSearch_) {
        nextPlayerSearch_ = time().gameTime + 1.0;
        player_ = world().findWithTag("Player");
    }
    return player_.get();
}

Footprint TrafficVehicleController::busFootprint(const GameObject& bus) const {
    float busLength = 12, busWidth = 2.6f;
    if (const TrafficSpawner* s = TrafficSpawner::current(world())) {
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

}  // namespace sl
