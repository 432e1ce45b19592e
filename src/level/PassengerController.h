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
    bool idle = false;
    bool walk = false;
    bool sitdown = false;
    bool standup = false;
    // Takes part at the current stop; set by the bus, never cleared.
    bool ActiveNow = false;
    Handle<Animator> animator;
    ObjRef thisInstance;
    // The waypoint at which the figure sat down.
    int lastindex = 0;
    bool sitAlready = false;
    bool exitedPerson = false;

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
