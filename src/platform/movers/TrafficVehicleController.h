#pragma once
// The controller every traffic vehicle carries: its sound set, its size on the road, and the
// driver's eyes. While it is live the vehicle is on the world's traffic register, where the other
// vehicles see it.
//
// Whatever moves the vehicle — an AiCarController, or a WaypointMover steering a NavAgent — it
// keeps it out of trouble the route alone does not know about: it holds the vehicle at a stop
// line while the line's lamps are lit (unless the light changed too late to stop, when it goes
// on) and, on green, while the road beyond the junction is blocked; behind any vehicle in its
// path whatever route that one drives; and short of the player's bus. A vehicle touching the bus
// anywhere but at its own tail stands still, so it can never shove the bus along. Its path is
// the stretch of its route ahead, bends included, so a car in the middle of a turn does not take
// the cars in the next lane for cars in its way. When two vehicles stand in each other's way the
// one nearer to the other gives way. An AI car kept waiting by the bus for `giveWayAfter` with
// the bus standing too backs up a few metres, when the road behind it is free, to leave the bus
// room to pull round it.
//
// A vehicle whose front crosses a stop line whose red lamp was already lit writes the debug log
// line "traffic crossed a stop line on red: " and its name; with the rules above it never should.
//
// The sound sources are the vehicle's own AudioChannel components. The idle engine loops while
// the vehicle is about; the crash sounds when something solid runs into it; the horn is sounded
// by the driving logic when it is held up by the player. Nitro and doors belong to vehicles that
// use them and are only carried here, so a template switches all six in one place.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/movers/TrafficLookout.h"

namespace sl {

class AiCarController;
class AudioChannel;
class NavAgent;
class SignalStopLine;
class TrafficRegistry;
class WaypointMover;
class WaypointPath;

class TrafficVehicleController : public Component {
public:
    SL_FIELD(Handle<AudioChannel>, idleEngineSound, optional());
    SL_FIELD(Handle<AudioChannel>, crashSound, optional());
    SL_FIELD(Handle<AudioChannel>, hornSound, optional());
    SL_FIELD(Handle<AudioChannel>, nitroSound, optional());
    SL_FIELD(Handle<AudioChannel>, doorCloseSound, optional());
    SL_FIELD(Handle<AudioChannel>, doorOpenSound, optional());

    // Bumper to bumper and side to side, in metres, of a vehicle without an AiCarController (which
    // has a size of its own).
    SL_FIELD(float, length) = 4.5f;
    SL_FIELD(float, width) = 2.0f;
    // Room left before a closed stop line, on top of the margin the car controller keeps itself.
    SL_FIELD(float, stopLineStandoff) = 0.0f;
    // Held up by the player this long (game seconds) before sounding the horn.
    SL_FIELD(float, hornPatience) = 2.0f;
    // Held up by a standing bus this long (game seconds) before backing up to let it by.
    SL_FIELD(float, giveWayAfter) = 5.0f;
    SL_FIELD(float, giveWayDistance) = 6.0f;
    TrafficLookout lookout;
    // A horn never sounds more often than this, in game seconds.
    SL_FIELD(float, hornInterval) = 4.0f;

    void honk();
    Footprint footprint() const;
    // Metres per second it is driving at.
    float speed() const;
    // The car is held for something only this controller sees (a line, a vehicle, the player).
    bool holding() const { return holding_; }
    // Game seconds the car has been standing, held by the traffic about it; 0 while it moves or
    // when it was stopped on purpose (no maximum speed).
    double secondsStuck() const;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onStart() override;
    void onPhysicsStep() override;
    void onCollisionBegin(const Contact& c) override;

private:
    // Front-bumper distance the car must stop within; kNone when the way is clear.
    float roomAhead(const Footprint& me, float speed, bool& forPlayer) const;
    // The route the vehicle drives and how far along it it is, whatever moves it.
    const WaypointPath* route() const;
    float routeAlong(const WaypointPath& r) const;
    float bodyLength() const;
    float braking() const;
    float followDistance() const;
    bool touchingBus(const Footprint& me) const;
    Footprint busFootprint(const GameObject& bus) const;
    bool roomBehind(const Footprint& me, float metres) const;
    void watchLines(const Footprint& me);
    void giveWay(const Footprint& me, bool forPlayer, double now);
    // Slow vehicles stand on the car's path within `distance` past the line `lineAhead` ahead.
    bool junctionBlocked(const Footprint& me, float lineAhead, float distance) const;
    // Points along the route from the front bumper, kPathStep apart, out to the lookout's range,
    // as of this physics step; null for a car without a route.
    const TrafficLookout::Way* pathAhead() const;
    // Where that way starts: the leg of the route and the distance along it of the front bumper,
    // and the point there, as of this physics step; null without a route.
    struct WayStart {
        const WaypointPath* route = nullptr;
        size_t leg = 0;
        float along = 0;
        Vec3 point;
        double time = -1;
        int64_t frame = -1;
    };
    const WayStart* wayStart() const;
    // The same, for a `start` this step's wayStart() already gave.
    const TrafficLookout::Way* pathAhead(const WayStart* start) const;
    // From the front bumper to `other` along the path (straight ahead without a route).
    float gapTo(const Footprint& me, const Footprint& other) const;
    float gapFrom(const WayStart* start, const Footprint& me, const Footprint& other) const;
    float margin(const Footprint& me) const { return me.width * 0.5f + lookout.sideMargin; }
    GameObject* player() const;
    void bind();

    static constexpr float kPathStep = 1.5f;

    // The world's register while this vehicle is on it: looked up once, not by type every step.
    TrafficRegistry* registry_ = nullptr;
    Handle<AiCarController> car_;
    Handle<WaypointMover> mover_;
    Handle<NavAgent> agent_;
    // The stop line the front last stood before, and how far before it.
    const SignalStopLine* lastLine_ = nullptr;
    float lastLineGap_ = 0;
    bool lastLineRed_ = false;
    mutable WayStart start_;
    mutable TrafficLookout::Way path_;
    // What path_ was walked from.
    struct PathFrom {
        const WaypointPath* route = nullptr;
        uint64_t version = 0;
        size_t leg = 0;
        float along = 0, range = 0;
    };
    mutable PathFrom pathFor_;
    mutable double pathTime_ = -1;
    mutable int64_t pathFrame_ = -1;
    mutable ObjRef player_;
    mutable double nextPlayerSearch_ = 0;
    bool holding_ = false;
    double heldByPlayerSince_ = -1;
    double stuckSince_ = -1;
    double lastHorn_ = -1e9;
    double waitingForBusSince_ = -1;
    double gaveWayUntil_ = -1;
};

}  // namespace sl
