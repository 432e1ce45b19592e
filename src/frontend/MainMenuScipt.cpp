/*
 * Runs the menu's buttons and its two dialogs, and passes the ad, rating, privacy and more-apps
 * requests to the ads manager. The manager is looked up afresh for each request and the request is
 * dropped when there is none, so the menu works without it. Handlers that take an object shrink it
 * on press, and buttonUnPress restores it on release.
 */
#include "frontend/MainMenuScipt.h"

#include "ads/AdsManager.h"
#include "driving/SoundManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/device/AppControl.h"
#include "platform/device/InputState.h"
#include "platform/ui/ButtonScale.h"

namespace sl {

void MainMenuScipt::onStart() {
    // The method is given by name, so the string has to change along with ShowBanner.
    invoke("ShowBanner", 0.5);
    // A level's result dialogs leave the medium rectangle up; it has no place on the menu.
    if (AdsManager* ads = AdsManager::instance(world())) ads->Hide_mRecBanner();
}

void MainMenuScipt::ShowBanner() {
    if (AdsManager* ads = AdsManager::instance(world())) ads->ShowBanner();
}

void MainMenuScipt::onFrame() {
    if (world().service<InputState>()->keyDown("Escape")) Exit();
}

// A toggle, shared by the exit button's binding and the Escape key: the first call opens the
// dialog with a click, the second closes it silently.
void MainMenuScipt::Exit() {
    if (!ExitDialoge->activeSelf()) {
        sound->ButtonClickSound();
        ExitDialoge->setActive(true);
    } else {
        ExitDialoge->setActive(false);
    }
}

void MainMenuScipt::Exityes() { world().service<AppControl>()->requestQuit(); }

// Closes the dialog outright instead of toggling, so a repeated call cannot reopen it.
void MainMenuScipt::ExitNo() {
    sound->ButtonClickSound();
    ExitDialoge->setActive(false);
}

// Requests the next scene by index, so play depends on the build order of the scenes.
void MainMenuScipt::PlayClicked(GameObject* obj) {
    shrinkPressed(obj);
    sound->ButtonClickSound();
    world().loadScene(world().activeScene() + 1);
    // The load waits for the end of the frame, so this request is still the menu's.
    if (AdsManager* ads = AdsManager::instance(world())) ads->ShowInterstitial();
}

void MainMenuScipt::SettingBtn() {
    sound->ButtonClickSound();
    settingDialoge->setActive(true);
}

// Settings need no saving here, since the panel stores each change as it is made.
void MainMenuScipt::SettingClose() {
    sound->ButtonClickSound();
    settingDialoge->setActive(false);
}

void MainMenuScipt::MoreApps(GameObject* obj) {
    shrinkPressed(obj);
    sound->ButtonClickSound();
    if (AdsManager* ads = AdsManager::instance(world())) ads->MoreApps();
}

void MainMenuScipt::feedBack(GameObject* obj) {
    shrinkPressed(obj);
    sound->ButtonClickSound();
    if (AdsManager* ads = AdsManager::instance(world())) ads->RateUs();
}

void MainMenuScipt::PrivacyPolicy() {
    if (AdsManager* ads = AdsManager::instance(world())) ads->PrivacyPolicy();
}

// Counterpart of the shrinkPressed calls above; it has to be bound to the release of the same
// buttons.
void MainMenuScipt::buttonUnPress(GameObject* obj) { restoreReleased(obj); }

}  // namespace sl

using sl::MainMenuScipt;

SL_REGISTER_CLASS(MainMenuScipt) {
    c.op("ShowBanner", &MainMenuScipt::ShowBanner);
    c.op("Exit", &MainMenuScipt::Exit);
    c.op("Exityes", &MainMenuScipt::Exityes);
    c.op("ExitNo", &MainMenuScipt::ExitNo);
    c.op("PlayClicked", &MainMenuScipt::PlayClicked);
    c.op("SettingBtn", &MainMenuScipt::SettingBtn);
    c.op("SettingClose", &MainMenuScipt::SettingClose);
    c.op("MoreApps", &MainMenuScipt::MoreApps);
    c.op("feedBack", &MainMenuScipt::feedBack);
    c.op("PrivacyPolicy", &MainMenuScipt::PrivacyPolicy);
    c.op("buttonUnPress", &MainMenuScipt::buttonUnPress);
}
