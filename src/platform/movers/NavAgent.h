#pragma once
// A navigation agent: walks or drives its object toward a destination on the ground, in a
// straight line and at its own height (the y of the object is kept), turning to face where it
// goes. It moves in physics steps, so it follows scaled game time and holds while the time
// scale is 0. The object is made a kinematic body with a collider (see MoverBody.h).
//
// `speed` is the speed the agent travels at: what a hold sets to 0 and later restores. Read
// it, not currentSpeed(), to remember a cruising speed; currentSpeed() is how fast the agent
// actually moved in the last step (0 while it waits, below `speed` while it speeds up).

#include <limits>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace sl {

class NavAgent : public Component {
public:
    // Metres per second.
    SL_FIELD(float, speed) = 3.5f;
    // Metres per second squared when speeding up; lowering `speed` takes effect at once, so a
    // hold stops the agent where it is. 0 or less: no ramp.
    SL_FIELD(float, acceleration) = 8.0f;
    // Degrees per second of turn toward the direction of travel.
    SL_FIELD(float, angularSpeed) = 360.0f;
    // The agent stops this far short of its destination.
    SL_FIELD(float, stoppingDistance) = 0.0f;
    // Pauses the agent without forgetting its destination.
    SL_FIELD(bool, isStopped) = false;
    // The most speed the road ahead allows now (a stop line, a car in front), set by traffic
    // logic each physics step; it caps `speed` without replacing it.
    float speedLimit = std::numeric_limits<float>::infinity();
    SL_FIELD(bool, updateRotation) = true;
    // Size of the box collider given to an object that has none.
    SL_FIELD(float, radius) = 0.5f;
    SL_FIELD(float, height) = 2.0f;

    void setDestination(Vec3 p);
    void resetPath();
    bool hasPath() const { return hasPath_; }
    Vec3 destination() const { return destination_; }
    // Distance on the ground to the destination; 0 without one.
    float remainingDistance() const;
    // Within stoppingDistance of the destination (false without one).
    bool reached() const;
    // Puts the agent at `p` at once, keeping its destination.
    void warp(Vec3 p);

    float currentSpeed() const { return velocity_.length(); }
    Vec3 velocity() const { return velocity_; }

    void onCreate() override;
    void onDisable() override;
    void onPhysicsStep() override;

private:
    Vec3 destination_;
    bool hasPath_ = false;
    float rampSpeed_ = 0;
    Vec3 velocity_;
};

}  // namespace sl
