/*
 * Runs the bus shop, which shows one bus at a time. The index vehiclecount ties together the
 * model, its price, its bar values and its ownership key; showBus changes it, stores it as the
 * chosen bus, then refreshes the lock and the bars. Buying changes only the store, after which
 * setcash and SetLock bring the screen into line. Play in turn goes by the lock overlay that
 * SetLock last set.
 */
#include "frontend/vehicleSelection.h"

#include <string>

#include "ads/AdsManager.h"
#include "driving/SoundManager.h"
#include "level/Cash.h"
#include "level/PrefKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/device/InputState.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/ButtonScale.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sl {

namespace {
constexpr double kButtonDelay = 0.5;
constexpr int kOwned = 1;
constexpr char kBoughtMessage[] = "Congratulation! you unlocked bus succesfully.";
}  // namespace

void vehicleSelection::onStart() {
    auto* prefs = world().service<Preferences>();
    // Each visit starts again at bus 0, the one model the check at the end requires to be active
    // at load.
    prefs->setInt(PrefKeys::vehicle, 0);
    // Bus 0 is free. It must be marked as owned before SetLock reads the key, or it would show as
    // locked.
    prefs->setInt(PrefKeys::vehicleLock(0), kOwned);
    setcash();
    SetLock();
    // Until this call comes, Play and Back return without doing anything.
    invoke("ActiveButton", kButtonDelay);
    SetProperties(0);
    CheckRewardedVideo();
}

// The back key is not held back like the Back button: it works from the first frame.
void vehicleSelection::onFrame() {
    if (world().service<InputState>()->keyDown("Escape")) world().loadScene(world().activeScene() - 1);
}

// True when the index has both a model and a price. The sign is tested first because a negative
// number cast to size_t would turn into a huge one.
bool vehicleSelection::isBus(int index) const {
    return index >= 0 && vehicle && size_t(index) < vehicle->childCount() && size_t(index) < vehicleprices.size();
}

void vehicleSelection::setcash() {
    cashtext->text = std::to_string(world().service<Preferences>()->getInt(PrefKeys::cash, 0));
}

// Finds the shown bus by its active model but takes the price from vehiclecount, so the two must
// agree whenever this runs; showBus sees to that. For an owned bus the old price text stays, as
// only the button and the overlay are hidden.
void vehicleSelection::SetLock() {
    auto* prefs = world().service<Preferences>();
    for (size_t i = 0; i < vehicle->childCount(); ++i) {
        if (!vehicle->child(i)->activeSelf()) continue;
        const bool owned = prefs->getInt(PrefKeys::vehicleLock(int(i))) == kOwned;
        Buybtn->setActive(!owned);
        vehiclelock->setActive(!owned);
        if (!owned) vehicleprice->text = std::to_string(vehicleprices[size_t(vehiclecount)]);
    }
}

// The order matters: the old model is hidden while vehiclecount still points at it, and SetLock
// comes after the new one is active because it looks for the active child. With a single bus the
// same model is hidden and shown again, and so ends up visible.
void vehicleSelection::showBus(int index) {
    vehicle->child(size_t(vehiclecount))->setActive(false);
    vehiclecount = index;
    vehicle->child(size_t(vehiclecount))->setActive(true);
    world().service<Preferences>()->setInt(PrefKeys::vehicle, vehiclecount);
    SetLock();
    SetProperties(vehiclecount);
}

void vehicleSelection::NextVehicle(GameObject* obj) {
    sound->ButtonClickSound();
    shrinkPressed(obj);
    const int last = int(vehicle->childCount()) - 1;
    // Wraps past the end: with 5 buses last is 4, so going on from bus 4 shows bus 0.
    showBus(vehiclecount + 1 > last ? 0 : vehiclecount + 1);
}

void vehicleSelection::PrevVehicle(GameObject* obj) {
    sound->ButtonClickSound();
    shrinkPressed(obj);
    const int last = int(vehicle->childCount()) - 1;
    // Wraps the other way: going back from bus 0 shows the last bus.
    showBus(vehiclecount - 1 < 0 ? last : vehiclecount - 1);
}

void vehicleSelection::BuyBtn(GameObject*) {
    sound->ButtonClickSound();
    auto* prefs = world().service<Preferences>();
    const int price = vehicleprices[size_t(vehiclecount)];
    const int cash = prefs->getInt(PrefKeys::cash);
    // Cash equal to the price is enough and leaves 0. When it falls short, only the warning opens
    // and nothing is stored.
    if (cash < price) {
        cashWaringDialoge->setActive(true);
        return;
    }
    // Paid and owned are saved together: a failed write must not leave a bus paid for and locked.
    prefs->setTogether({{PrefKeys::cash, cash - price}, {PrefKeys::vehicleLock(vehiclecount), kOwned}});
    // Both read the store again, so they have to follow the write: the new balance appears, and
    // the buy button and lock go away.
    setcash();
    SetLock();
    ConratulationDialoge->setActive(true);
    ConratulationDialoge_text->text = kBoughtMessage;
}

// Free cash is paid as soon as the video is asked for; its outcome is never awaited.
void vehicleSelection::RewardVideo() {
    AdsManager* ads = AdsManager::instance(world());
    if (!ads || !ads->CheckRewardedVideoIsAvailable()) return;
    ads->ShowRewardedVideo("");
    // The sum goes into the store first, since setcash shows what is stored there.
    addCash(*world().service<Preferences>(), kFreeCash);
    setcash();
}

void vehicleSelection::Play(GameObject* obj) {
    // Tested before the click sound, so a press that comes too early is silent as well.
    if (!isButtonActive) return;
    sound->ButtonClickSound();
    shrinkPressed(obj);
    world().log().write("vehicle no : " + std::to_string(world().service<Preferences>()->getInt(PrefKeys::vehicle)));
    // The overlay stands in for the ownership key here. Code that changes ownership or the shown
    // bus must therefore call SetLock, or this test goes by the previous state.
    if (vehiclelock->activeSelf()) {
        Locked();
        return;
    }
    world().loadScene(world().activeScene() + 1);
}

void vehicleSelection::Back(GameObject* obj) {
    if (!isButtonActive) return;
    sound->ButtonClickSound();
    shrinkPressed(obj);
    world().loadScene(world().activeScene() - 1);
}

void vehicleSelection::Locked() { lockedDialoge->setActive(true); }

void vehicleSelection::lockedOKBtn() { lockedDialoge->setActive(false); }

void vehicleSelection::CashWarningBack() {
    sound->ButtonClickSound();
    cashWaringDialoge->setActive(false);
}

void vehicleSelection::Congrats_Ok() {
    sound->ButtonClickSound();
    ConratulationDialoge->setActive(false);
}

void vehicleSelection::ButtonReleased(GameObject* btn) { restoreReleased(btn); }

void vehicleSelection::ActiveButton() { isButtonActive = true; }

// Decided once: the buttons keep this visibility while the screen is open.
void vehicleSelection::CheckRewardedVideo() {
    AdsManager* ads = AdsManager::instance(world());
    const bool available = ads && ads->CheckRewardedVideoIsAvailable();
    // Sets the buttons either way, so they are also hidden when there is no ads manager.
    for (const ObjRef& button : getFreeCash) button->setActive(available);
}

void vehicleSelection::SetProperties(int vehicleno) {
    // Only the bar routines; the pending ActiveButton call is not a routine and stays.
    stopAllRoutines();
    // Comes after the stop and before the new fills: fillBar carries on from whatever the bar
    // holds, and a routine left over from the previous bus would add its own steps to the same
    // bar.
    resetBars();
    startRoutine(SpeedBarfill(vehicleno));
    startRoutine(EngineBarFill(vehicleno));
    startRoutine(SteerBarFill(vehicleno));
    startRoutine(PowerBarFill(vehicleno));
}

void vehicleSelection::resetBars() {
    SpeedBar->setFillAmount(0);
    engineBar->setFillAmount(0);
    SteerBar->setFillAmount(0);
    Powerbar->setFillAmount(0);
}

// Not a coroutine itself: the target is looked up at the call and handed to fillBar by value. The
// three below work the same way.
Routine vehicleSelection::SpeedBarfill(int vehicleno) { return fillBar(SpeedBar, SpeedBarValue[size_t(vehicleno)]); }

Routine vehicleSelection::EngineBarFill(int vehicleno) { return fillBar(engineBar, EngineBarValue[size_t(vehicleno)]); }

Routine vehicleSelection::SteerBarFill(int vehicleno) { return fillBar(SteerBar, SteerBarValue[size_t(vehicleno)]); }

Routine vehicleSelection::PowerBarFill(int vehicleno) { return fillBar(Powerbar, PowerBarValue[size_t(vehicleno)]); }

// Stops at the first fill above the target, so a bar ends up to one step over it; a target of 1
// or more is never passed and the routine runs until the next bus or the end of the screen.
Routine vehicleSelection::fillBar(Handle<Image> bar, float target) {
    // The test includes equality, so even a target of 0 gets one step. Each step waits for a frame
    // first, which ties the filling speed to the frame rate.
    while (bar->fillAmount() <= target) {
        co_await nextFrame();
        bar->setFillAmount(bar->fillAmount() + kBarStep);
    }
}

}  // namespace sl

using sl::vehicleSelection;

SL_REGISTER_CLASS(vehicleSelection) {
    c.op("NextVehicle", &vehicleSelection::NextVehicle);
    c.op("PrevVehicle", &vehicleSelection::PrevVehicle);
    c.op("BuyBtn", &vehicleSelection::BuyBtn);
    c.op("RewardVideo", &vehicleSelection::RewardVideo);
    c.op("Play", &vehicleSelection::Play);
    c.op("Back", &vehicleSelection::Back);
    c.op("Locked", &vehicleSelection::Locked);
    c.op("lockedOKBtn", &vehicleSelection::lockedOKBtn);
    c.op("CashWarningBack", &vehicleSelection::CashWarningBack);
    c.op("Congrats_Ok", &vehicleSelection::Congrats_Ok);
    c.op("ButtonReleased", &vehicleSelection::ButtonReleased);
    c.op("ActiveButton", &vehicleSelection::ActiveButton);
    // Content check for the lists that are indexed by bus number: each needs one entry per model,
    // so 5 models with 4 prices are reported.
    c.check([](const vehicleSelection& self, std::vector<std::string>& out) {
        if (!self.vehicle) return;
        const size_t buses = self.vehicle->childCount();
        if (buses == 0) out.push_back("vehicleSelection.vehicle has no buses");
        const auto perBus = [&](const char* name, size_t n) {
            if (n != buses)
                out.push_back(std::string("vehicleSelection.") + name + " has " + std::to_string(n) + " entries for " +
                              std::to_string(buses) + " buses");
        };
        perBus("vehicleprices", self.vehicleprices.size());
        perBus("SpeedBarValue", self.SpeedBarValue.size());
        perBus("EngineBarValue", self.EngineBarValue.size());
        perBus("SteerBarValue", self.SteerBarValue.size());
        perBus("PowerBarValue", self.PowerBarValue.size());
        // Counts the active models. One active model is not enough if it is not bus 0, because
        // onStart stores 0 as the choice and fills the bars for bus 0.
        size_t shown = 0;
        for (size_t i = 0; i < buses; ++i) shown += self.vehicle->child(i)->activeSelf() ? 1 : 0;
        if (buses > 0 && (shown != 1 || !self.vehicle->child(0)->activeSelf()))
            out.push_back("vehicleSelection.vehicle must show bus 0 and only bus 0 at load");
    });
}
