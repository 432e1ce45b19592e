#include "frontend/ModeSelection.h"

#include "ads/AdsManager.h"
#include "driving/SoundManager.h"
#include "level/SceneIndex.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/device/InputState.h"
#include "platform/ui/Image.h"

namespace sl {

namespace {
constexpr double kStepWait = 0.02;
constexpr float kStep = 0.01f;
}  // namespace

void ModeSelection::onStart() {
    if (AdsManager* ads = AdsManager::instance(world())) ads->ShowInterstitial();
}

void ModeSelection::onFrame() {
    if (world().service<InputState>()->keyDown("Escape")) world().loadScene(world().activeScene() - 1);
}

void ModeSelection::DayMode() {
    sound->ButtonClickSound();
    loading->setActive(true);
    startRoutine(loadlevel(kDayLevelScene));
}

void ModeSelection::NightMode() {
    sound->ButtonClickSound();
    loading->setActive(true);
    startRoutine(loadlevel(kNightLevelScene));
}

void ModeSelection::Back() {
    sound->ButtonClickSound();
    world().loadScene(world().activeScene() - 1);
}

// One step of the bar per pass, each pass a fresh routine. The test is for exactly 1: the bar
// clamps there, while a hundred 32-bit steps of 0.01 stay just below it, so a full bar takes 101
// steps and the load comes on the pass after.
Routine ModeSelection::loadlevel(int index) {
    co_await wait(kStepWait);
    const float fill = loadingbar->fillAmount();
    if (fill != 1.0f) {
        loadingbar->setFillAmount(fill + kStep);
        startRoutine(loadlevel(index));
    } else {
        stopAllRoutines();
        world().loadScene(index);
    }
}

}  // namespace sl

using sl::ModeSelection;

SL_REGISTER_CLASS(ModeSelection) {
    c.op("DayMode", &ModeSelection::DayMode);
    c.op("NightMode", &ModeSelection::NightMode);
    c.op("Back", &ModeSelection::Back);
}
