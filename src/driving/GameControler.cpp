/*
 * Turns the on-screen buttons and the Escape key into bus inputs, lamps, dialogs, sounds and scene
 * loads. setDefaultControls has to hand over a bus before the pedals and steering do anything;
 * from then on they write into that bus's input adapter. Pedal presses and releases pass through a
 * latch that can keep a pedal down after its release, and onFrame lets go of latched pedals that
 * may no longer act. The current gear and the open pause dialog are not stored but read from which
 * objects are active. Pausing sets the time scale to 0, so each button that leaves the pause sets
 * it back to 1.
 */
#include "driving/GameControler.h"

#include <cmath>
#include <string>

#include "ads/AdsManager.h"
#include "driving/SoundManager.h"
#include "driving/SteeringWheel.h"
#include "driving/VehicleInputAdapter.h"
#include "level/Constants.h"
#include "level/PrefKeys.h"
#include "level/SceneIndex.h"
#include "level/TimeerScript.h"
#include "platform/core/DebugLog.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/device/InputState.h"
#include "platform/physics/VehiclePhysics.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/ButtonScale.h"
#include "platform/ui/UiSystem.h"

namespace sl {

StaticEvent<bool> GameControler::door;
StaticEvent<bool> GameControler::BusDoorEvent;

namespace {
constexpr int kAutomatic = 1;
constexpr int kManual = 2;
// Seconds lit and seconds dark: one blink takes 0.8 s, about 75 a minute.
constexpr double kBlinkOn = 0.3;
constexpr double kBlinkOff = 0.5;
// m/s either way below which a latched brake has done its work.
constexpr float kStanding = 0.1f;

void press(GameObject* button) { shrinkPressed(button); }
void release(GameObject* button) { restoreReleased(button); }
// An unset reference is skipped, so a handler can switch its whole set of objects without checking
// each one.
void show(const ObjRef& o, bool on) {
    if (o) o->setActive(on);
}
void showChild(const ObjRef& o, size_t index, bool on) {
    if (GameObject* c = o ? o->child(index) : nullptr) c->setActive(on);
}
// Asks for the object's own switch, not whether its parents are on too, so hiding the gear
// selector does not change which gear counts as engaged.
bool visible(const ObjRef& o) { return o && o->activeSelf(); }

// The ad service may be missing (a world without its template); the buttons work without it.
template <class Call>
void ads(World& w, Call call) {
    if (AdsManager* a = AdsManager::instance(w)) call(*a);
}
}  // namespace

// Read afresh on each call, so the pedals follow a changed setting at once, while the layout made
// in onStart stays until the scene loads again.
int GameControler::transmission() const { return world().service<Preferences>()->getInt(PrefKeys::transmission); }

void GameControler::setBrakeLamps(bool on) { show(backlights, on); }

// ---- driving

void GameControler::onStart() {
    const bool automatic = transmission() == kAutomatic;
    show(HandBreak, automatic);
    // The selector is switched through gearDrive's parent. Switching the gear objects themselves
    // would change the engaged gear, which is kept in their active state.
    if (GameObject* selector = gearDrive ? gearDrive->parent() : nullptr) selector->setActive(!automatic);
    ads(world(), [](AdsManager& a) { a.Show_mRecBanner(); });
}

// The adapter is checked before anything is stored, so a wrong object leaves the former bus and
// its lamps connected.
void GameControler::setDefaultControls(GameObject* obj) {
    VehicleInputAdapter* adapter = obj ? obj->getComponent<VehicleInputAdapter>() : nullptr;
    if (!adapter) {
        world().log().warn("GameControler.setDefaultControls ignored: not a bus with a vehicle input adapter");
        return;
    }
    vehiclecontrols = adapter;
    backlights = obj->find("backlights");
    carsignals = obj->find("carsignals");
}

// The pedals and steering buttons can be reached (by a script, or a binding in the level's first
// frame) before the level set-up has handed over a bus; until then they drive nothing.
VehicleInputAdapter* GameControler::input(const char* op) {
    if (!vehiclecontrols) world().log().warn(std::string("GameControler.") + op + " ignored: no bus controls yet");
    return vehiclecontrols.get();
}

// Returns true when the press did nothing but let go of a latched pedal; the caller must then set
// no input. Other latched pedals are let go first, because their release handlers clear inputs:
// with Reverse latched in automatic, its release zeroes forwardInput, which would wipe the
// accelerator's 1 if it came after it.
bool GameControler::pedalPressed(PedalLatch::Pedal p) {
    const UiSystem* ui = world().service<UiSystem>();
    // Judged by the pointer whose event is being delivered at this moment; without a UI system the
    // press counts as not made by the mouse.
    const bool byMouse = ui && ui->deliveringPointer() == kMousePointer;
    for (PedalLatch::Pedal other : PedalLatch::kPedals)
        if (other != p && latch_.latched(other)) letGo(other);
    if (latch_.latched(p)) {
        latch_.drop(p);
        // A finger or a key on the latched pedal takes it over; the mouse's click lets it go.
        if (byMouse) {
            letGo(p);
            // The release that ends this same click is still to come, and the pedal is already up
            // by then.
            latch_.ignoreNextRelease(p);
            return true;
        }
    }
    // A finger or key taking over a latched pedal also gets here, as a new press. Real time is
    // used both here and in pedalStaysDown, so the two moments can be compared and a changed time
    // scale does not alter the length of a press.
    latch_.begin(p, byMouse, ui ? ui->deliveringTo() : nullptr, world().time().realTime);
    return false;
}

// Asked by the three pedal release handlers: true means the latch keeps the pedal down and the
// handler must leave the inputs and lamps alone.
bool GameControler::pedalStaysDown(PedalLatch::Pedal p) { return latch_.staysDown(p, world().time().realTime); }

// Ends a latched pedal through its ordinary release handler, so the inputs and lamps are cleared
// in one place. The latch has to be dropped first, since that handler returns early while
// pedalStaysDown answers true.
void GameControler::letGo(PedalLatch::Pedal p) {
    latch_.drop(p);
    switch (p) {
        case PedalLatch::Pedal::Accelerator: RaceButtonReleased(); break;
        case PedalLatch::Pedal::Reverse: ReverseButtonReleased(); break;
        case PedalLatch::Pedal::Brake: BreakButtonReleased(); break;
    }
}

// A latched pedal lets go when the controls are taken away (a stop, a dialog, a full-screen ad,
// which lets go of every finger too) and a latched brake once the bus stands, so that it does not
// hold the bus at the kerb or drive it off afterwards.
void GameControler::checkLatchedPedals() {
    const UiSystem* ui = world().service<UiSystem>();
    const bool covered = ui && ui->blocked();
    for (PedalLatch::Pedal p : PedalLatch::kPedals) {
        if (!latch_.latched(p)) continue;
        const GameObject* control = latch_.control(p);
        // A latch with no control, or with one hidden by itself or by a parent, could not be
        // clicked off again, so it ends here.
        bool release = covered || !control || !control->activeInHierarchy();
        // Only the brake looks at the speed; an accelerator tested this way would let go before
        // the bus could set off. The limit of 0.1 m/s is 0.36 km/h, and rolling back at -0.05 m/s
        // counts as standing too.
        if (p == PedalLatch::Pedal::Brake && vehiclecontrols && vehiclecontrols->target)
            release = release || std::abs(vehiclecontrols->target->forwardSpeed()) < kStanding;
        if (release) letGo(p);
    }
}

// The accelerator drives the way the gear points: forward in automatic, and in manual forward or
// backward by the gear object that is on. The bus is looked up before the latch is touched, so a
// press without a bus leaves no pedal latched.
void GameControler::RaceButtonPressed() {
    VehicleInputAdapter* v = input("RaceButtonPressed");
    if (!v || pedalPressed(PedalLatch::Pedal::Accelerator)) return;
    if (transmission() != kManual) {
        v->forwardInput = 1;
        return;
    }
    if (visible(gearDrive)) {
        v->forwardInput = 1;
    } else if (visible(gearReverse)) {
        v->forwardInput = 0;
        v->reverseInput = 1;
    }
}

// Both directions are cleared, because the gear may have been changed since the press and no
// longer tells which input was set.
void GameControler::RaceButtonReleased() {
    VehicleInputAdapter* v = input("RaceButtonReleased");
    if (!v || pedalStaysDown(PedalLatch::Pedal::Accelerator)) return;
    v->forwardInput = 0;
    v->reverseInput = 0;
}

// In manual the gear chooses the direction, so this pedal works as a brake, lamps included. In
// automatic it drives backward and takes the forward input away, so the two do not act together.
void GameControler::ReverseButtonPressed() {
    VehicleInputAdapter* v = input("ReverseButtonPressed");
    if (!v || pedalPressed(PedalLatch::Pedal::Reverse)) return;
    if (transmission() == kManual) {
        v->handbrakeInput = 1;
        setBrakeLamps(true);
        return;
    }
    v->forwardInput = 0;
    v->reverseInput = 1;
}

void GameControler::ReverseButtonReleased() {
    VehicleInputAdapter* v = input("ReverseButtonReleased");
    if (!v || pedalStaysDown(PedalLatch::Pedal::Reverse)) return;
    if (transmission() == kManual) {
        v->handbrakeInput = 0;
        setBrakeLamps(false);
        return;
    }
    v->forwardInput = 0;
    v->reverseInput = 0;
}

// Leaves the forward and reverse inputs as they are, so an accelerator still held by a finger
// drives on when the brake is let go. A latched accelerator is different: pedalPressed has already
// released it.
void GameControler::BreakButtonPressed() {
    VehicleInputAdapter* v = input("BreakButtonPressed");
    if (!v || pedalPressed(PedalLatch::Pedal::Brake)) return;
    v->handbrakeInput = 1;
    setBrakeLamps(true);
}

void GameControler::BreakButtonReleased() {
    VehicleInputAdapter* v = input("BreakButtonReleased");
    if (!v || pedalStaysDown(PedalLatch::Pedal::Brake)) return;
    v->handbrakeInput = 0;
    setBrakeLamps(false);
}

// The button shrinks before the bus is looked up, so it answers the touch even with no bus
// connected. Steering has three values here: -1 for left, 1 for right and 0 on release. The pedal
// latch plays no part in it.
void GameControler::LeftButtonPressed(GameObject* obj) {
    press(obj);
    if (VehicleInputAdapter* v = input("LeftButtonPressed")) v->steerInput = -1;
}

void GameControler::LeftButtonReleased(GameObject* obj) {
    release(obj);
    if (VehicleInputAdapter* v = input("LeftButtonReleased")) v->steerInput = 0;
}

void GameControler::RightButtonPressed(GameObject* obj) {
    press(obj);
    if (VehicleInputAdapter* v = input("RightButtonPressed")) v->steerInput = 1;
}

void GameControler::RightButtonReleased(GameObject* obj) {
    release(obj);
    if (VehicleInputAdapter* v = input("RightButtonReleased")) v->steerInput = 0;
}

// The gear lives only in which gear object is visible; the pedals look at it on every press, so a
// held accelerator keeps its direction until it is pressed again.
void GameControler::DriveGearPress(GameObject*) {
    // The method is named after the gear object pressed, not the gear that results: pressing drive
    // takes it off and engages reverse.
    show(gearDrive, false);
    show(gearReverse, true);
}

void GameControler::ReverseGearPress(GameObject*) {
    show(gearDrive, true);
    show(gearReverse, false);
}

// Here the name is the gear that results, the opposite of DriveGearPress. The button just pressed
// goes away and the one for the other gear appears, so the next press can only switch back.
void GameControler::DriveGearActivePress(GameObject*) {
    show(gearDrive, true);
    show(gearReverse, false);
    show(gearDriveActive, false);
    show(gearReverseActive, true);
}

void GameControler::ReverseActivePress(GameObject*) {
    show(gearDrive, false);
    show(gearReverse, true);
    show(gearDriveActive, true);
    show(gearReverseActive, false);
}

void GameControler::ButtonReleased(GameObject* obj) { release(obj); }

void GameControler::CameraSwitchPressed(GameObject* obj) { press(obj); }

void GameControler::CameraSwitchReleased(GameObject* obj) { release(obj); }

void GameControler::NosButtonPressed() {}

void GameControler::NosButtonReleased() {}

// ---- in-level buttons

void GameControler::onFrame() {
    checkLatchedPedals();
    // Escape opens the pause dialog but does not close it, and does nothing here once the level is
    // over.
    auto* input = world().service<InputState>();
    if (input && input->keyDown("Escape") && !Constants::LevelOver && !visible(pauseDialoge))
        PauseButtonClicked(nullptr);
}

// isGamePause stays set until ResumeButtonClicked clears it. While it is set, the three control
// choosers leave the level timer alone.
void GameControler::PauseButtonClicked(GameObject*) {
    isGamePause = true;
    ads(world(), [](AdsManager& a) { a.ShowInterstitial(); });
    sound->ButtonClickSound();
    world().setTimeScale(0);
    show(pauseDialoge, true);
    ads(world(), [](AdsManager& a) { a.Show_mRecBanner(); });
}

// Pauses without the button's interstitial and click sound. It does nothing before a control
// scheme has been chosen, since starttime is set there, nor after the level's end or with the
// dialog already open, so repeated calls do no harm.
void GameControler::PauseWhileAway() {
    if (Constants::LevelOver || !Constants::starttime || visible(pauseDialoge)) return;
    isGamePause = true;
    world().setTimeScale(0);
    show(pauseDialoge, true);
    ads(world(), [](AdsManager& a) { a.Show_mRecBanner(); });
}

void GameControler::onFocus(bool focused) {
    if (!focused) PauseWhileAway();
}

// Undoes both ways of pausing. The time scale becomes 1 and not its value before the pause, so a
// speed-up that was running ends here.
void GameControler::ResumeButtonClicked(GameObject* obj) {
    isGamePause = false;
    press(obj);
    sound->ButtonClickSound();
    world().setTimeScale(1);
    show(pauseDialoge, false);
    ads(world(), [](AdsManager& a) { a.Hide_mRecBanner(); });
}

void GameControler::RestartButtonClicked(GameObject* obj) {
    press(obj);
    sound->ButtonClickSound();
    // Pausing left the scale at 0, and the reloaded level needs its clock running.
    world().setTimeScale(1);
    world().loadScene(world().activeScene());
}

// The next level number is already stored by the level result; reloading the scene plays it.
void GameControler::NextLevelButtonClicked(GameObject* obj) {
    press(obj);
    sound->ButtonClickSound();
    world().setTimeScale(1);
    world().loadScene(world().activeScene());
}

void GameControler::MainMenuClicked(GameObject* obj) {
    press(obj);
    sound->ButtonClickSound();
    world().setTimeScale(1);
    // A restart brings the banner back through onStart; this way out leaves the level, so the
    // banner is hidden first.
    ads(world(), [](AdsManager& a) { a.Hide_mRecBanner(); });
    world().loadScene(kMainMenuScene);
}

// Passes from the objective to the choice of controls and hides the banner that onStart asked for.
// The level does not count as started until one of the control choosers sets starttime.
void GameControler::objectiveok() {
    sound->ButtonClickSound();
    show(ObjectiveDialoge, false);
    show(controldialoge, true);
    ads(world(), [](AdsManager& a) { a.Hide_mRecBanner(); });
}

void GameControler::HornBtnClick(GameObject* obj) {
    press(obj);
    sound->HornSound();
}

void GameControler::HornBtnOff(GameObject* obj) {
    release(obj);
    sound->HornSoundoff();
}

void GameControler::radiobtn() {
    sound->ButtonClickSound();
    sound->RadioSounds();
}

// One toggle serves all three indicator buttons: any press while something blinks switches
// everything off, and the next press starts the chosen one.
void GameControler::ResetSignalLights() {
    // Stopped before the lamps go off, so that a blink in mid-wait cannot light one again. This
    // ends every routine of the component, so a routine added for another purpose would be cut off
    // by an indicator press.
    stopAllRoutines();
    isactive = !isactive;
    showChild(carsignals, 0, false);
    showChild(carsignals, 1, false);
    show(leftSignalActiveBtn, false);
    show(rightSignalActiveBtn, false);
    show(parkingSignalActiveBtn, false);
}

void GameControler::leftSignal(GameObject*) {
    // Checked before the reset, which flips isactive: a press without lamps would otherwise use up
    // the toggle, and the first press with a bus would switch off instead of on.
    if (!carsignals) {
        world().log().warn("GameControler.leftSignal ignored: no bus lamps yet");
        return;
    }
    ResetSignalLights();
    if (!isactive) return;
    // Hazard lights blink the whole group and may have been stopped in their dark half. The group
    // has to be on again for a single side to show.
    show(carsignals, true);
    startRoutine(Signalactivated(carsignals->child(1), leftSignalActiveBtn));
}

void GameControler::rightSignal(GameObject*) {
    if (!carsignals) {
        world().log().warn("GameControler.rightSignal ignored: no bus lamps yet");
        return;
    }
    ResetSignalLights();
    if (!isactive) return;
    show(carsignals, true);
    // Child 0 of the lamp group is the right side and child 1 the left; ResetSignalLights has just
    // put out both.
    startRoutine(Signalactivated(carsignals->child(0), rightSignalActiveBtn));
}

// Hazard lights: both sides lit, and the whole lamp group blinks so they flash together.
void GameControler::ParkingSignal(GameObject*) {
    ResetSignalLights();
    if (!isactive) return;
    showChild(carsignals, 0, true);
    showChild(carsignals, 1, true);
    // The sides stay on while their parent blinks, so one routine is enough for both.
    show(carsignals, false);
    startRoutine(Signalactivated(carsignals, parkingSignalActiveBtn));
}

// Runs one blink, then starts a new copy of itself, and so goes on until ResetSignalLights stops
// it: lit from 0 to 0.3 s, dark to 0.8 s, then lit again. The references are taken by value
// because the routine lives on after the caller's temporaries are gone. The parameter temp hides
// the member that BusDoor flips.
Routine GameControler::Signalactivated(ObjRef temp, ObjRef signalbtn) {
    show(temp, true);
    show(signalbtn, true);
    sound->signalBlinkSounds();
    co_await wait(kBlinkOn);
    show(temp, false);
    show(signalbtn, false);
    co_await wait(kBlinkOff);
    startRoutine(Signalactivated(temp, signalbtn));
}

// Each press raises the opposite of the last value: if temp is false, this press sends true and
// the next one false. The button hides itself, so it has to be shown again before it can be
// pressed a second time.
void GameControler::BusDoor() {
    temp = !temp;
    door.raise(temp);
    sound->BusDoorSound();
    show(busdoorbtn, false);
}

// Press and release both take the scale from their caller and remember nothing, so the release has
// to be given the speed to return to.
void GameControler::SpeedUpPassenger(float speed) { world().setTimeScale(speed); }

void GameControler::SpeedUpReleased(float speed) { world().setTimeScale(speed); }

void GameControler::feedBack(GameObject* obj) {
    press(obj);
    sound->ButtonClickSound();
    ads(world(), [](AdsManager& a) { a.RateUs(); });
}

void GameControler::RateUs_IlikeIt() {
    sound->ButtonClickSound();
    show(rateUsDialoge, false);
    ads(world(), [](AdsManager& a) { a.RateUs(); });
    // Only this answer writes the counter; RateUs_NotNow leaves the stored value as it was.
    world().service<Preferences>()->setInt(PrefKeys::rateuscounter, -1);
}

void GameControler::RateUs_NotNow() {
    sound->ButtonClickSound();
    show(rateUsDialoge, false);
}

// Like the two choosers below, this also starts the level: it calls settime and sets starttime.
// With isGamePause set, settime is skipped, so changing the controls during a pause does not set
// the timer anew. Tilt needs neither the steering buttons nor the wheel, and it is the one scheme
// that shows fakeBreak in place of originalBreak.
void GameControler::TiltControl() {
    if (!isGamePause) timersScript->settime();
    Constants::starttime = true;
    Constants::tiltcontrol = true;
    Constants::steercontrol = false;
    show(controldialoge, false);
    show(steercontrols, false);
    show(steerWheelUI, false);
    show(fakeBreak, true);
    show(originalBreak, false);
}

// The two flags are written as a pair, so that the scheme chosen before does not stay on beside
// the new one.
void GameControler::SteeringControl() {
    if (!isGamePause) timersScript->settime();
    Constants::starttime = true;
    Constants::tiltcontrol = false;
    Constants::steercontrol = true;
    show(controldialoge, false);
    show(steercontrols, false);
    show(steerWheelUI, true);
    show(fakeBreak, false);
    show(originalBreak, true);
}

// Buttons have no flag of their own: tiltcontrol and steercontrol both false stand for them.
void GameControler::ButtonControl() {
    if (!isGamePause) timersScript->settime();
    Constants::starttime = true;
    Constants::tiltcontrol = false;
    Constants::steercontrol = false;
    show(controldialoge, false);
    show(steercontrols, true);
    show(steerWheelUI, false);
    show(fakeBreak, false);
    show(originalBreak, true);
}

}  // namespace sl

using sl::GameControler;

// The strings are the names under which the methods can be bound, so a method renamed in C++
// should keep its string or have its bindings changed too.
SL_REGISTER_CLASS(GameControler) {
    c.op("setDefaultControls", &GameControler::setDefaultControls);
    c.op("RaceButtonPressed", &GameControler::RaceButtonPressed);
    c.op("RaceButtonReleased", &GameControler::RaceButtonReleased);
    c.op("ReverseButtonPressed", &GameControler::ReverseButtonPressed);
    c.op("ReverseButtonReleased", &GameControler::ReverseButtonReleased);
    c.op("BreakButtonPressed", &GameControler::BreakButtonPressed);
    c.op("BreakButtonReleased", &GameControler::BreakButtonReleased);
    c.op("LeftButtonPressed", &GameControler::LeftButtonPressed);
    c.op("LeftButtonReleased", &GameControler::LeftButtonReleased);
    c.op("RightButtonPressed", &GameControler::RightButtonPressed);
    c.op("RightButtonReleased", &GameControler::RightButtonReleased);
    c.op("DriveGearPress", &GameControler::DriveGearPress);
    c.op("ReverseGearPress", &GameControler::ReverseGearPress);
    c.op("DriveGearActivePress", &GameControler::DriveGearActivePress);
    c.op("ReverseActivePress", &GameControler::ReverseActivePress);
    c.op("ButtonReleased", &GameControler::ButtonReleased);
    c.op("CameraSwitchPressed", &GameControler::CameraSwitchPressed);
    c.op("CameraSwitchReleased", &GameControler::CameraSwitchReleased);
    c.op("NosButtonPressed", &GameControler::NosButtonPressed);
    c.op("NosButtonReleased", &GameControler::NosButtonReleased);
    c.op("PauseButtonClicked", &GameControler::PauseButtonClicked);
    c.op("PauseWhileAway", &GameControler::PauseWhileAway);
    c.op("ResumeButtonClicked", &GameControler::ResumeButtonClicked);
    c.op("RestartButtonClicked", &GameControler::RestartButtonClicked);
    c.op("NextLevelButtonClicked", &GameControler::NextLevelButtonClicked);
    c.op("MainMenuClicked", &GameControler::MainMenuClicked);
    c.op("objectiveok", &GameControler::objectiveok);
    c.op("HornBtnClick", &GameControler::HornBtnClick);
    c.op("HornBtnOff", &GameControler::HornBtnOff);
    c.op("radiobtn", &GameControler::radiobtn);
    c.op("leftSignal", &GameControler::leftSignal);
    c.op("rightSignal", &GameControler::rightSignal);
    c.op("ParkingSignal", &GameControler::ParkingSignal);
    c.op("ResetSignalLights", &GameControler::ResetSignalLights);
    c.op("BusDoor", &GameControler::BusDoor);
    c.op("SpeedUpPassenger", &GameControler::SpeedUpPassenger);
    c.op("SpeedUpReleased", &GameControler::SpeedUpReleased);
    c.op("feedBack", &GameControler::feedBack);
    c.op("RateUs_IlikeIt", &GameControler::RateUs_IlikeIt);
    c.op("RateUs_NotNow", &GameControler::RateUs_NotNow);
    c.op("TiltControl", &GameControler::TiltControl);
    c.op("SteeringControl", &GameControler::SteeringControl);
    c.op("ButtonControl", &GameControler::ButtonControl);
    // onStart hides or shows the selector through this parent; without one, both gears would stay
    // as they are in automatic.
    c.check([](const GameControler& g, std::vector<std::string>& out) {
        if (g.gearDrive && !g.gearDrive->parent()) out.push_back("gearDrive has no gear selector above it");
    });
    c.check([](const GameControler& g, std::vector<std::string>& out) {
        if (g.steerWheelUI && !g.steerWheelUI->getComponent<sl::SteeringWheel>())
            out.push_back("steerWheelUI carries no SteeringWheel");
        // Only gearDrive's parent is switched by onStart, so a gearReverse kept elsewhere would
        // not follow the selector.
        if (g.gearDrive && g.gearReverse && g.gearDrive->parent() != g.gearReverse->parent())
            out.push_back("gearDrive and gearReverse are not in the same gear selector");
        // These have to start hidden. A pause dialog left on would count as already open, and
        // neither Escape nor PauseWhileAway would then pause the game.
        for (auto [name, o] : {std::pair{"controldialoge", g.controldialoge.get()},
                               {"pauseDialoge", g.pauseDialoge.get()},
                               {"rateUsDialoge", g.rateUsDialoge.get()},
                               {"busdoorbtn", g.busdoorbtn.get()}})
            if (o && o->activeSelf()) out.push_back(std::string("GameControler.") + name + " is shown in the scene");
    });
}
