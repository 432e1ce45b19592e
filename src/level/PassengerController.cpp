/*
 * Takes a figure through boarding and leaving by switching animator flags and steering its
 * WaypointMover. While the component is enabled, door events reach MoveNow: true starts the walk
 * in, false starts standing up, and walkNow follows after a delay. SitNow and StopAndTurnArround
 * are called by name when a waypoint is reached. SitNow stores the seat's index in lastindex, and
 * walkNow counts back from it for the way out. ActiveNow gates the door events, while sitAlready
 * and exitedPerson tie each waypoint event to its part of the trip.
 */
#include "level/PassengerController.h"

#include <string>

#include "driving/GameControler.h"
#include "level/BusWorking.h"
#include "platform/anim/Animator.h"
#include "platform/core/Binding.h"
#include "platform/core/DebugLog.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/movers/Waypoint.h"
#include "platform/movers/WaypointMover.h"
#include "platform/movers/WaypointPath.h"
#include "platform/physics/Collider.h"

namespace sl {

namespace {
// Time between the false door event and the first step out, spent with "isstand" set.
constexpr double kStandUpSeconds = 3.0;
// Whether a waypoint of the path calls that operation of the component on arrival.
bool pathCalls(const WaypointPath& path, const Component& target, std::string_view op) {
    for (size_t i = 0; i < path.count(); ++i) {
        // An empty slot in the path and a waypoint without an event component are both skipped.
        const GameObject* wp = path.waypoint(i);
        const auto* event = wp ? wp->getComponent<Waypoint>() : nullptr;
        if (!event) continue;
        // Target and operation must both match: a waypoint that calls the same operation on
        // another figure does not count for this one.
        for (const Binding& b : event->onArrival.bindings())
            if (b.target.get() == &target && b.operation == op) return true;
    }
    return false;
}
}  // namespace

// A figure's animator is taken on its first frame; a call that comes before it (a script, or a
// waypoint event of a figure whose group never became active) leaves the figure as it is.
bool PassengerController::startedFor(const char* op) {
    if (started()) return true;
    world().log().warn(std::string("PassengerController.") + op + " ignored: figure has not started");
    return false;
}

WaypointMover* PassengerController::mover() const { return gameObject().getComponent<WaypointMover>(); }

void PassengerController::onEnable() {
    doorSub_ = GameControler::door.subscribe([this](bool open) { MoveNow(open); });
}

// The subscribed lambda holds a bare this, so the subscription must not outlive the enabled state.
void PassengerController::onDisable() { doorSub_.reset(); }

void PassengerController::onStart() {
    // The mover is stopped so that the figure waits for its door event. Both a WaypointMover and
    // an Animator have to be on the object, as they are used here without a test.
    mover()->stop();
    animator = gameObject().getComponent<Animator>();
    animator->setBool("isidle", idle);
    animator->setBool("iswalk", walk);
    animator->setBool("issit", sitdown);
    animator->setBool("isstand", standup);
    thisInstance = &gameObject();
}

void PassengerController::MoveNow(bool open) {
    world().log().write(std::string("ActiveNow : ") + boolText(ActiveNow));
    world().log().write(std::string("ActiveNow : ") + boolText(open));
    // ActiveNow is tested first, so a figure that takes no part at this stop ignores the event
    // without a warning in the log.
    if (!ActiveNow || !startedFor("MoveNow")) return;
    if (open) {
        animator->setBool("iswalk", true);
        animator->setBool("isidle", false);
        mover()->start();
    } else {
        animator->setBool("iswalk", false);
        animator->setBool("issit", false);
        animator->setBool("isstand", true);
        // Walking starts only after the stand-up time. The call goes by name and matches the
        // operation registered below.
        invoke("walkNow", kStandUpSeconds);
    }
}

void PassengerController::SitNow() {
    // Reaching the seat again changes nothing, so a figure adds just one to passengerSittingCount.
    if (sitAlready || !startedFor("SitNow")) return;
    WaypointMover* m = mover();
    sitAlready = true;
    // Read before the mover is stopped and disabled, because walkNow derives its starting waypoint
    // from this index.
    lastindex = m->currentWaypoint();
    gameObject().setLocalRotation(Quat::identity());
    animator->setBool("issit", true);
    ++BusWorking::passengerSittingCount;
    m->stop();
    m->setEnabled(false);
    gameObject().setLocalRotation(Quat::identity());
    // The way out is walked back along the way in, from wherever the bus stands by then: a path
    // laid at the stop starts riding with the bus once its figure is seated in it.
    if (WaypointPath* p = m->path.get(); p && gameObject().compareTag("inbuspassenger")) {
        // The bus is taken to be the figure's grandparent, with a holder in between. If either is
        // absent, the path stays under its present parent.
        GameObject* holder = gameObject().parent();
        GameObject* bus = holder ? holder->parent() : nullptr;
        GameObject& pathObject = p->gameObject();
        // A path that is the bus itself or already lies below it is left alone, so figures sharing
        // one path move it once.
        if (bus && &pathObject != bus && !pathObject.isChildOf(bus)) pathObject.setParent(bus);
    }
}

void PassengerController::walkNow() {
    if (!startedFor("walkNow")) return;
    WaypointMover* m = mover();
    // SitNow disabled the mover, so it has to be enabled again before it can walk the figure out.
    m->setEnabled(true);
    // The figure already stands at lastindex, so the way out begins one waypoint earlier: seated
    // at waypoint 4, it heads for 3 and then on down in reverse.
    m->setStartWaypoint(lastindex - 1);
    m->setReverse(true);
    animator->setBool("issit", false);
    animator->setBool("iswalk", true);
    animator->setBool("isstand", false);
    // Set before the mover starts, so that an arrival on the way out finds StopAndTurnArround
    // open.
    exitedPerson = true;
    m->start();
}

void PassengerController::StopAndTurnArround() {
    // The way in can pass the same waypoint; until walkNow has run, the event is ignored and the
    // figure keeps walking.
    if (!exitedPerson || !startedFor("StopAndTurnArround")) return;
    animator->setBool("iswalk", false);
    animator->setBool("isidle", true);
    animator->setBool("isstand", false);
    // Only the yaw is replaced, relative to the parent; pitch and roll keep their values.
    const Vec3 e = gameObject().localEulerAngles();
    gameObject().setLocalEulerAngles({e.x, -90.0f, e.z});
}

}  // namespace sl

using sl::PassengerController;

SL_REGISTER_CLASS(PassengerController) {
    c.op("MoveNow", &PassengerController::MoveNow);
    c.op("SitNow", &PassengerController::SitNow);
    c.op("StopAndTurnArround", &PassengerController::StopAndTurnArround);
    c.op("walkNow", &PassengerController::walkNow);
    c.check([](const PassengerController& p, std::vector<std::string>& out) {
        const sl::GameObject& o = p.gameObject();
        if (!o.compareTag("passenger")) out.push_back("figure is not tagged \"passenger\"");
        if (!o.getComponent<sl::Animator>()) out.push_back("figure has no animator");
        const auto* m = o.getComponent<sl::WaypointMover>();
        if (!m)
            out.push_back("figure has no waypoint mover");
        else if (!m->path)
            out.push_back("figure's waypoint mover has no path");
    });
    // The figure's animator flags, the trigger the bus feels, and the waypoint events that seat it
    // and turn it round.
    c.check([](const PassengerController& p, std::vector<std::string>& out) {
        using namespace sl;
        const GameObject& f = p.gameObject();
        if (!f.compareTag("passenger")) out.push_back("figure is not tagged \"passenger\"");
        const auto* anim = f.getComponent<Animator>();
        // Without an animator each of the four flags gives its own message.
        for (const char* flag : {"isidle", "iswalk", "issit", "isstand"})
            if (!anim || !anim->hasParameter(flag))
                out.push_back(std::string("figure's animator has no flag \"") + flag + "\"");
        // One trigger among the figure's colliders is enough; the others may be solid.
        bool trigger = false;
        for (const Collider* c : f.getComponents<Collider>()) trigger = trigger || c->isTrigger;
        if (!trigger) out.push_back("figure has no trigger collider for the bus to feel");
        const auto* mover = f.getComponent<WaypointMover>();
        const WaypointPath* path = mover ? mover->path.get() : nullptr;
        // The event test below needs a path to search, so the check ends here without one.
        if (!path) {
            out.push_back("figure has no waypoint mover with a path");
            return;
        }
        for (const char* op : {"SitNow", "StopAndTurnArround"})
            if (!pathCalls(*path, p, op))
                out.push_back(std::string("figure's path has no waypoint event calling ") + op);
    });
}
