/*
 * Takes a bus through a stop: trigger contacts count bay markers, onFrame fills the bar,
 * completeStop freezes the bus and picks the figures that are to move, and the door event opens
 * the doors and the boarding window. While the window is open, contacts count the figures that
 * enter; once as many are seated, endBoarding shuts the doors and BackToControls returns the bus
 * to the player after a delay. The stop that brings taskTotal up to LevelManager::TotalsParking
 * also schedules the end of the level.
 */
#include "level/BusWorking.h"

#include <string>

#include "driving/CameraController.h"
#include "driving/GameControler.h"
#include "driving/SoundManager.h"
#include "level/GameCompleteScript.h"
#include "level/LevelManager.h"
#include "level/PassengerController.h"
#include "level/VehicleManager.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehiclePhysics.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Image.h"

namespace sl {

// Static, so it outlives a scene; onStart zeroes it, or seats counted in an earlier level would be
// compared with new arrivals.
int BusWorking::passengerSittingCount = 0;

namespace {
// A fixed step per frame: the bar takes 15 frames whatever the frame rate.
constexpr float kFillStep = 0.07f;
constexpr double kLevelCompleteDelay = 9.5;
constexpr double kControlsBackDelay = 5.0;
constexpr int kMarkersPerBay = 4;
constexpr int kFewestPassengers = 3;

bool isBayMarker(const std::string& tag) {
    return tag == "park1" || tag == "park2" || tag == "park3" || tag == "park4";
}
// Where the parts of `group` lie, on average, in `frame`'s space.
void addPositions(const GameObject& o, const GameObject& frame, Vec3& sum, int& n) {
    // Measured in the frame's own space, so the sign of x tells left from right however the bus is
    // turned in the scene.
    sum += frame.inverseTransformPoint(o.position());
    ++n;
    for (const GameObject* c : o.children()) addPositions(*c, frame, sum, n);
}
// The group object counts along with everything below it: a holder at x 0 with two lamps at x 1
// gives 2/3, which keeps the sign.
Vec3 meanPosition(const GameObject& group, const GameObject& frame) {
    Vec3 sum;
    int n = 0;
    addPositions(group, frame, sum, n);
    return n ? sum / float(n) : Vec3{};
}
}  // namespace

// The handler captures this, so onDisable drops the subscription and a disabled bus does not react
// to the door event.
void BusWorking::onEnable() {
    doorSub_ = GameControler::door.subscribe([this](bool open) { OpenDoor(open); });
}

void BusWorking::onDisable() { doorSub_.reset(); }

void BusWorking::onStart() {
    passengersTotalCount = 0;
    passengerSittingCount = 0;
    passengers = gameObject().find("passengers");
}

void BusWorking::onTriggerBegin(const Contact& c) {
    GameObject& other = *c.other;
    // The tag as the contact found it: a boarding figure is re-tagged below.
    const std::string tag = other.tag();
    if (tag == "passenger" && nowPassengers) {
        // Boarded figures ride with the bus from now on.
        other.setParent(passengers.get());
        // The new tag no longer matches "passenger", so a second contact with the same figure is
        // not counted again.
        other.setTag("inbuspassenger");
        ++passengersTotalCount;
    }
    if (tag == "checkdirection") {
        // Positive when the bus heads less than 90 degrees away from the gate's forward direction:
        // 60 degrees gives 0.5 and passes, 120 gives -0.5 and brings up the warning. Exactly
        // sideways gives 0 and counts as wrong.
        if (dot(gameObject().forward(), other.forward()) > 0)
            checkDirection = true;
        else
            TurnArround->setActive(true);
    }
    world().log().write("enter with : " + tag);
    if (checkDirection && isBayMarker(tag)) {
        ++parkcount;
        // A marker sits two levels below its stop, which the check in LevelManager also demands.
        parkingobj = other.parent()->parent();
    }
    if (parkcount == kMarkersPerBay) {
        parkingcomplete = true;
        parkcount = 0;
    }
    if (tag == "water") gamecond->LevelFail();
}

void BusWorking::onTriggerEnd(const Contact& c) {
    GameObject& other = *c.other;
    if (other.compareTag("checkdirection")) {
        TurnArround->setActive(false);
        checkDirection = false;
    }
    if (isBayMarker(other.tag())) {
        --parkcount;
        parkingbar->setFillAmount(0);
    }
    // Contacts can end without being in the count, after a wrong-way entry or once a full bay has
    // cleared it. Without this floor, four such ends would leave -4 and the next bay would need
    // eight contacts.
    if (parkcount < 0) parkcount = 0;
}

void BusWorking::onFrame() {
    if (parkingcomplete) {
        // Fourteen steps give 0.98 and the fifteenth fills the bar, so completeStop runs on the
        // frame after that. The test for exactly 1 relies on the fill amount not going past 1.
        if (parkingbar->fillAmount() < 1) {
            parkingbar->gameObject().setActive(true);
            parkingbar->setFillAmount(parkingbar->fillAmount() + kFillStep);
        } else if (parkingbar->fillAmount() == 1) {
            completeStop();
        }
    }
    // At least one arrival is required, since 0 equals 0 would end the boarding before anyone had
    // entered. endBoarding zeroes both counts, so the next frame does not end it again.
    if (passengersTotalCount >= 1 && passengersTotalCount == passengerSittingCount) endBoarding();
}

// Hands the bus over to the door view. Clearing parkingcomplete keeps onFrame from serving the
// same stop again, and stationPassengers must be set before pickPassengers reads it. The body
// stays frozen until BackToControls.
void BusWorking::completeStop() {
    ++taskTotal;
    // With 2 stops, the second brings taskTotal to 2 and schedules the result. The delay runs from
    // here, not from the closing of the doors.
    if (taskTotal == LevelManager::TotalsParking) invoke("GameComplete", kLevelCompleteDelay);
    parkingobj->child(0)->setActive(false);
    parkingobj->child(1)->setActive(false);
    parkingcomplete = false;
    vehicleControls->setActive(false);
    stationPassengers = parkingobj->find("passengers");
    if (auto* body = gameObject().getComponent<Rigidbody>()) body->setFrozen(true);
    parkingbar->setFillAmount(0);
    parkingbar->gameObject().setActive(false);
    camcontrol->SetDoorCam();
    pickPassengers();
}

// Marks a random number of figures, from the first child on, as due to move. The stop's groups are
// indexed by vNo, so a stop needs a group for the bus in use.
void BusWorking::pickPassengers() {
    // Figures already on board are the ones to set down; otherwise the stop's group for this bus.
    GameObject* from =
        passengers->childCount() >= 1 ? passengers.get() : stationPassengers->child(size_t(VehicleManager::vNo));
    const int n = int(from->childCount());
    rand = world().random().range(kFewestPassengers, n);
    // The second bound covers small groups: with 2 figures the lower limit of 3 is out of reach,
    // and the loop ends after both.
    for (int i = 0; i < rand && i < n; ++i)
        if (auto* figure = from->child(size_t(i))->getComponent<PassengerController>()) figure->ActiveNow = true;
    busdoorbtn->setActive(true);
}

// Clears the opposite flag before setting the wanted one, so these calls never leave both true.
// Leaves without an animator are skipped.
void BusWorking::setDoors(bool open) {
    for (GameObject* leaf : doors->children()) {
        auto* anim = leaf->getComponent<Animator>();
        if (!anim) continue;
        if (open) {
            anim->setBool("doorclose", false);
            anim->setBool("dooropen", true);
        } else {
            anim->setBool("dooropen", false);
            anim->setBool("doorclose", true);
        }
    }
}

void BusWorking::endBoarding() {
    nowPassengers = false;
    passengersTotalCount = 0;
    passengerSittingCount = 0;
    setDoors(false);
    sound->BusDoorSound();
    invoke("BackToControls", kControlsBackDelay);
}

// The doors open whichever value arrives; false additionally sets the time scale back to 1. From
// here on, contacts with figures count as boarding.
void BusWorking::OpenDoor(bool open) {
    setDoors(true);
    speedUpPassengerBtn->setActive(true);
    nowPassengers = true;
    if (!open) world().setTimeScale(1);
}

void BusWorking::BackToControls() {
    vehicleControls->setActive(true);
    if (auto* body = gameObject().getComponent<Rigidbody>()) body->setFrozen(false);
    controller->BreakButtonPressed();
    controller->BreakButtonReleased();
    camcontrol->ResetCamPosition();
    speedUpPassengerBtn->setActive(false);
    world().setTimeScale(1);
}

// LevelComplete ignores the call if the level already has a result.
void BusWorking::GameComplete() {
    speedUpPassengerBtn->setActive(false);
    gamecond->LevelComplete();
}

}  // namespace sl

using sl::BusWorking;

SL_REGISTER_CLASS(BusWorking) {
    c.op("OpenDoor", &BusWorking::OpenDoor);
    c.op("BackToControls", &BusWorking::BackToControls);
    c.op("GameComplete", &BusWorking::GameComplete);
    c.check([](const BusWorking& bw, std::vector<std::string>& out) {
        if (!bw.gameObject().find("passengers")) out.push_back("bus has no child \"passengers\"");
        if (const sl::GameObject* d = bw.doors.get()) {
            if (d->childCount() == 0) out.push_back("BusWorking.doors has no door leaves");
            for (const sl::GameObject* leaf : d->children())
                if (!leaf->getComponent<sl::Animator>())
                    out.push_back("door leaf \"" + leaf->name() + "\" has no animator");
        }
    });
    // How the bus is assembled: what stops it at a bay, what the door view and the lamps need.
    c.check([](const BusWorking& bw, std::vector<std::string>& out) {
        using namespace sl;
        const GameObject& bus = bw.gameObject();
        if (!bus.getComponent<Rigidbody>()) out.push_back("bus has no Rigidbody to freeze at a stop");
        if (!bus.getComponent<Collider>()) out.push_back("bus has no collider on its own object");
        if (!bus.getComponent<VehiclePhysics>()) out.push_back("bus has no VehiclePhysics");
        if (const GameObject* cams = bus.find("campos"); cams && cams->childCount() > 1) {
            const GameObject* mounted = cams->child(1);
            if (!mounted->getComponent<Camera>()) out.push_back("camera position 1 of \"campos\" has no Camera");
            if (mounted->activeSelf()) out.push_back("the mounted camera (\"campos\" child 1) is active in the scene");
        }
        // Child 0 holds the right-hand lamps and child 1 the left-hand ones.
        if (const GameObject* lamps = bus.find("carsignals"); lamps && lamps->childCount() >= 2) {
            if (meanPosition(*lamps->child(0), bus).x <= 0)
                out.push_back("\"carsignals\" child 0 is not on the right side");
            if (meanPosition(*lamps->child(1), bus).x >= 0)
                out.push_back("\"carsignals\" child 1 is not on the left side");
        }
        if (const GameObject* doors = bw.doors.get()) {
            if (doors->childCount() == 0) out.push_back("BusWorking.doors holds no door leaf");
            for (const GameObject* leaf : doors->children()) {
                const auto* anim = leaf->getComponent<Animator>();
                // These are the two parameters setDoors switches.
                if (!anim || !anim->hasParameter("dooropen") || !anim->hasParameter("doorclose"))
                    out.push_back("door leaf \"" + leaf->name() +
                                  "\" has no animator with \"dooropen\" and \"doorclose\"");
            }
        }
        // The code reveals these when they are needed, so they must start inactive; references
        // that are not set give null and are skipped below.
        const std::pair<const char*, const GameObject*> hidden[] = {
            {"parkingbar", bw.parkingbar ? &bw.parkingbar->gameObject() : nullptr},
            {"busdoorbtn", bw.busdoorbtn.get()},
            {"speedUpPassengerBtn", bw.speedUpPassengerBtn.get()},
            {"TurnArround", bw.TurnArround.get()}};
        for (auto [name, o] : hidden)
            if (o && o->activeSelf()) out.push_back(std::string("BusWorking.") + name + " is shown in the scene");
    });
}

SL_REGISTER_STATICS(BusWorking) { c.staticField("passengerSittingCount", &BusWorking::passengerSittingCount); }
