#pragma once
// Moves its object along a WaypointPath, one waypoint after another. On reaching a waypoint it
// calls that waypoint's arrival event (see Waypoint.h) once, then heads for the next one. If the
// object has an enabled NavAgent, the mover steers the agent (the agent's speed and ground
// movement apply); otherwise it moves the object itself, straight toward each waypoint at
// `speed`, height included. It moves in physics steps: scaled game time, held at time scale 0,
// quicker when the time scale is raised.
//
// Order of waypoints: forward runs 0, 1, 2, ...; `reverse` runs the other way. At the end of an
// open path the mover stops by itself; on a loop it carries on around.
//
// While an arrival event runs, currentWaypoint() is the waypoint just reached. An event that
// stops the mover (or starts it afresh) leaves it there; otherwise the mover then turns to the
// next waypoint, and currentWaypoint() is the one it heads for.
//
// Disabling the component halts the object where it is; enabling it again carries on toward the
// same waypoint if the mover was moving. The object is made a kinematic body with a collider.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace sl {

class NavAgent;
class WaypointPath;

class WaypointMover : public Component {
public:
    SL_FIELD(Handle<WaypointPath>, path, optional());
    // Metres per second, used when the object has no NavAgent.
    SL_FIELD(float, speed) = 2.0f;
    // Where start() begins; held inside the path.
    SL_FIELD(int, startWaypoint) = 0;
    SL_FIELD(bool, reverse) = false;
    // Moving from the first physics step, without a call to start().
    SL_FIELD(bool, playOnStart) = true;
    // A waypoint counts as reached this close (on the ground when an agent steers).
    SL_FIELD(float, arriveDistance) = 0.1f;
    // Without an agent: turn the object to face its way (about the vertical only).
    SL_FIELD(bool, faceDirection) = true;

    // Heads for the start waypoint, whatever was reached before.
    void start();
    // Stays where it is; start() begins again from the start waypoint.
    void stop();
    void setStartWaypoint(int index) { startWaypoint = index; }
    void setReverse(bool on) { reverse = on; }
    // Sets the speed of the NavAgent that the mover steers, and its own.
    void changeSpeed(float metresPerSecond);

    bool moving() const { return moving_; }
    int currentWaypoint() const { return current_; }
    // The enabled agent of the object, if any.
    NavAgent* agent() const;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onPhysicsStep() override;

private:
    void arrive(WaypointPath& p);
    void halt();

    int current_ = 0;
    bool moving_ = false;
    unsigned generation_ = 0;
};

}  // namespace sl
