#pragma once
// Drives a car along a waypoint route (a WaypointPath, usually a loop) at up to `maxSpeed`. The
// car keeps to the route's line, facing a little ahead along it; it slows before corners so that
// it takes a right angle at about `cornerSpeed`, and it keeps `followDistance` behind the next
// car ahead driving the same route, matching that car's speed. It speeds up at `acceleration` and
// brakes at `braking`. It moves in physics steps (scaled game time; held at time scale 0).
//
// Joining a route: when a route is assigned (the field set or setRoute()), the car joins it at
// the point of the route nearest to it, keeping its height above the route, and drives on in the
// route's direction. At the end of an open route it stops.
//
// Controls for other code:
// - `maxSpeed`: set it at any time; 0 brakes the car to a stop and keeps it there.
// - `route` / setRoute(): which route to drive; empty leaves the car standing.
// - the component's enabled switch: a disabled controller does not move the car at all.
// - setHold(true): brake to a stop and wait, until setHold(false) or releaseHold().
// - holdAt(point): stop with the front bumper short of `point` (a stop line), measured along
//   the car's heading; a point the car's centre has already passed does not hold it. Call it
//   again to move the point; releaseHold() lets the car go.
// - currentSpeed(): metres per second the car is driving at.
// - backUp(metres): give way by reversing slowly along the route (never past its start on an
//   open route), then stand until a hold is released; driving on again ends it.
//
// The object is made a kinematic body with a collider: the content's colliders, or a box of
// `size` when it has none.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace sl {

class GameObject;
class WaypointPath;

class AiCarController : public Component {
public:
    SL_FIELD(Handle<WaypointPath>, route, optional());
    // Metres per second.
    SL_FIELD(float, maxSpeed) = 12.0f;
    SL_FIELD(float, cornerSpeed) = 5.0f;
    SL_FIELD(float, acceleration) = 3.0f;
    SL_FIELD(float, braking) = 7.0f;
    // Bumper-to-bumper gap kept to the car ahead when it has stopped.
    SL_FIELD(float, followDistance) = 4.0f;
    // How far along the route the car looks for the car ahead.
    SL_FIELD(float, lookAhead) = 40.0f;
    // Width, height and length of the car; the length sets the bumpers for gaps and stop lines,
    // the whole size the box collider of a car without colliders.
    Vec3 size = {2.0f, 1.5f, 4.5f};

    void setRoute(WaypointPath* r) { route = r; }
    // The WaypointPath on that object.
    void setRoute(GameObject* routeObject);
    void setHold(bool on);
    void holdAt(Vec3 point);
    void releaseHold();
    bool held() const { return hold_ || holdAtPoint_; }
    void backUp(float metres);
    bool backingUp() const { return backing_ > 0; }

    float currentSpeed() const { return speed_; }
    // Distance along the current route (from its first waypoint) where the car is.
    float routePosition() const { return along_; }

    void onCreate() override;
    void onDisable() override;
    void onDestroy() override;
    void onPhysicsStep() override;

private:
    void join(WaypointPath* r);
    void leave();
    float targetSpeed(const WaypointPath& r) const;
    float cornerLimit(const WaypointPath& r) const;
    float followLimit(const WaypointPath& r) const;
    float stopLineLimit(const WaypointPath& r) const;
    void place(const WaypointPath& r);

    Handle<WaypointPath> joined_;
    float along_ = 0;
    float heightOffset_ = 0;
    float speed_ = 0;
    bool hold_ = false;
    bool holdAtPoint_ = false;
    Vec3 holdPoint_;
    float backing_ = 0;  // metres still to reverse
};

}  // namespace sl
