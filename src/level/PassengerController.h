#pragma once
// A waiting figure: walks its path into the bus on the door event at a pick-up stop, sits at the
// seat waypoint, and at the drop-off stop stands up and walks the path back out.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/StaticEvent.h"

namespace sl {

class Animator;
class WaypointMover;

class PassengerController : public Component {
public:
    // Initial values of the animator flags "isidle", "iswalk", "issit", "isstand".
    SL_FIELD(bool, idle) = false;
    SL_FIELD(bool, walk) = false;
    SL_FIELD(bool, sitdown) = false;
    SL_FIELD(bool, standup) = false;
    // Takes part at the current stop; set by the bus, never cleared.
    SL_FIELD(bool, ActiveNow) = false;
    SL_FIELD(Handle<Animator>, animator, optional());
    SL_FIELD(ObjRef, thisInstance, optional());
    // The waypoint at which the figure sat down.
    SL_FIELD(int, lastindex) = 0;
    SL_FIELD(bool, sitAlready) = false;
    SL_FIELD(bool, exitedPerson) = false;

    // Door event.
    void MoveNow(bool open);
    // Waypoint event at the seat.
    void SitNow();
    // Waypoint event at the end of the way out.
    void StopAndTurnArround();
    // Leaves the bus; run as a delayed call after standing up.
    void walkNow();

    void onEnable() override;
    void onDisable() override;
    void onStart() override;

private:
    WaypointMover* mover() const;
    bool startedFor(const char* op);

    Subscription doorSub_;
};

}  // namespace sl
