/*
 * Completes the level once the bus has touched four bay markers together for as long as the bar
 * takes to fill. Trigger callbacks keep the park flags, onFrame starts and advances the fill, and
 * complete halts the bus and leaves the result to a delayed routine. The same triggers stop
 * traffic agents and give them their speed back, while a collision with "over" goes straight to
 * LevelFail.
 */
#include "level/checkparking.h"

#include "driving/CameraController.h"
#include "driving/GameControler.h"
#include "level/GameCompleteScript.h"
#include "level/LevelManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/movers/NavAgent.h"
#include "platform/physics/EngineSound.h"
#include "platform/physics/VehiclePhysics.h"
#include "platform/ui/Image.h"

namespace sl {

namespace {
// A fixed step per frame: the bar takes 20 frames whatever the frame rate.
constexpr float kFillStep = 0.05f;
constexpr double kCompleteDelay = 1.5;

NavAgent* agentOf(const Contact& c) {
    // The collider's own object is tried first, then the object of its body, since the agent may
    // sit on either. Null means there is no agent to hold.
    if (auto* a = c.other->getComponent<NavAgent>()) return a;
    return c.otherBody ? c.otherBody->getComponent<NavAgent>() : nullptr;
}

// A free routine with its own copy of the handle, so it does not depend on the bay check. The
// handle is tested after the wait because its object may have gone by then.
Routine completeLater(Handle<GameCompleteScript> result) {
    co_await wait(kCompleteDelay);
    if (result) result->LevelComplete();
}
}  // namespace

// Returns the address of the matching flag so that callers can raise or clear it without repeating
// the tags; null for an object that is no bay marker.
bool* checkparking::markerFlag(const GameObject& o) {
    if (o.compareTag("park1")) return &park1;
    if (o.compareTag("park2")) return &park2;
    if (o.compareTag("park3")) return &park3;
    if (o.compareTag("park4")) return &park4;
    return nullptr;
}

void checkparking::onTriggerStay(const Contact& c) {
    if (bool* flag = markerFlag(*c.other)) *flag = true;
}

void checkparking::onTriggerBegin(const Contact& c) {
    if (!c.other->compareTag("trafic")) return;
    if (NavAgent* agent = agentOf(c)) {
        // Saved before it is zeroed, because onTriggerEnd restores the speed from this field.
        traficspeed = agent->speed;
        agent->speed = 0;
    }
}

void checkparking::onTriggerEnd(const Contact& c) {
    if (c.other->compareTag("trafic")) {
        if (NavAgent* agent = agentOf(c)) agent->speed = traficspeed;
    }
    if (bool* flag = markerFlag(*c.other)) {
        *flag = false;
        // Leaving a single marker discards the whole hold: with the bar at 0.6, losing park3
        // empties it, and the next hold starts from 0.
        done = false;
        parkingcomplete = false;
        parkingbar->setFillAmount(0);
    }
}

void checkparking::onCollisionBegin(const Contact& c) {
    if (c.other->compareTag("over")) gamecond->LevelFail();
}

void checkparking::onFrame() {
    // done lets one hold start the fill once, even though the flags stay raised on the following
    // frames.
    if (park1 && park2 && park3 && park4 && !done) {
        done = true;
        parkingcomplete = true;
    }
    if (parkingcomplete) {
        // Filling and completing are separate branches, so complete runs at the earliest on the
        // frame after the bar has become full.
        if (parkingbar->fillAmount() < 1)
            parkingbar->setFillAmount(parkingbar->fillAmount() + kFillStep);
        else if (parkingbar->fillAmount() == 1)
            complete();
    }
    if (GameObject* last = LevelManager::lastparking.get()) last->setActive(true);
}

void checkparking::complete() {
    // Cleared first, so that the next frame does not complete the level again.
    parkingcomplete = false;
    // The bus still stands on the markers, so onTriggerStay can raise these flags again. done is
    // left true, which keeps a second fill from starting.
    park1 = park2 = park3 = park4 = false;
    parkingbar->setFillAmount(0);
    GameObject& bus = gameObject();
    if (GameObject* seated = bus.find("Passenger"))
        for (GameObject* model : seated->children()) model->setActive(true);
    controls->setActive(false);
    if (auto* vehicle = bus.getComponent<VehiclePhysics>()) vehicle->paused = true;
    if (auto* engine = bus.getComponent<EngineSound>()) engine->setEnabled(false);
    controllers->BreakButtonPressed();
    campos->RotateCam(&bus);
    // Leaves 1.5 seconds between the camera call and the level result.
    startRoutine(completeLater(gamecond));
}

}  // namespace sl

using sl::checkparking;

SL_REGISTER_CLASS(checkparking) {
    c.check([](const checkparking& p, std::vector<std::string>& out) {
        if (!p.gameObject().find("Passenger")) out.push_back("bay-check bus has no child \"Passenger\"");
        if (!p.gameObject().getComponent<sl::VehiclePhysics>()) out.push_back("bay-check bus has no vehicle physics");
        if (!p.gameObject().getComponent<sl::EngineSound>()) out.push_back("bay-check bus has no engine sound");
    });
    c.check([](const checkparking& p, std::vector<std::string>& out) {
        const sl::GameObject& bus = p.gameObject();
        const sl::GameObject* models = bus.find("Passenger");
        // An empty "Passenger" is reported as well, since complete would have no model to show.
        if (!models || models->childCount() == 0) out.push_back("bay-check bus has no \"Passenger\" models");
        if (!bus.getComponent<sl::VehiclePhysics>()) out.push_back("bay-check bus has no VehiclePhysics to pause");
        if (!bus.getComponent<sl::EngineSound>()) out.push_back("bay-check bus has no EngineSound");
    });
}
