/*
 * Plays the game through its touch controls, one decision per frame. Each step() advances the
 * touches, then checks the time limit, a full-screen ad and a change of scene, in that order,
 * before the current phase acts. In the menus the active scene picks the button to tap; entering a
 * level scene switches to its dialogs, and choosing the steering buttons there starts the drive. A
 * failure ends the run: later steps only return the status.
 */
#include "content/Autoplay.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "level/LevelManager.h"
#include "level/PrefKeys.h"
#include "level/SceneIndex.h"
#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/prefs/Preferences.h"
#include "platform/services/Services.h"

namespace sl {

// Only the presence of the trace variable counts, so even an empty value turns tracing on.
Autoplay::Autoplay(World& world, MapLayout map, Options options, std::function<void(const std::string&)> report)
    : world_(world),
      map_(std::move(map)),
      options_(options),
      report_(std::move(report)),
      touch_(world),
      trace_(std::getenv("STOPLINE_AUTOPLAY_TRACE") != nullptr) {}

void Autoplay::milestone(const std::string& text) {
    // Pads the seconds to seven characters so the lines align: 12.5 becomes "  12.50 s  ".
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%7.2f s  ", world_.time().realTime);
    report_(stamp + text);
}

// Only records the failure; a caller that must not carry on has to return by itself.
void Autoplay::fail(const std::string& why) {
    status_ = Status::Failed;
    failure_ = why;
    milestone("failed: " + why);
}

void Autoplay::keepOnlyChosenStops() {
    auto* levels = world_.findComponent<LevelManager>();
    GameObject* container = levels ? levels->parkingpos.get() : nullptr;
    if (!container) return fail("the level has no candidate stops to choose from");
    // Every name is checked before any stop is detached, so an unknown one leaves the container as
    // it was.
    for (const std::string& name : options_.stops)
        if (!container->find(name)) return fail("the level has no candidate stop named " + name);
    // Out of the container, still switched off: the level draws only from what is left in it.
    const std::vector<GameObject*> candidates = container->children();
    // Goes through a copy of the list, because detaching takes stops out of the container.
    for (GameObject* stop : candidates)
        if (std::find(options_.stops.begin(), options_.stops.end(), stop->name()) == options_.stops.end())
            stop->detach();
}

Autoplay::Status Autoplay::step() {
    if (status_ != Status::Running) return status_;
    touch_.frame();
    // Checked ahead of the ad, so time spent behind ads counts towards the limit too.
    if (world_.time().realTime > options_.timeLimit) {
        fail("time limit of " + std::to_string(int(options_.timeLimit)) + " s reached");
        return status_;
    }
    // A full-screen ad takes every touch; close it as a player would.
    if (auto* ads = world_.service<SimulatedAdNetwork>(); ads && ads->fullScreenShown()) {
        touch_.letGo();  // the ad took every touch: whatever our fingers held was let go
        // A pause still running delays the close, and the one begun after it spaces out repeated
        // closes.
        if (!touch_.pausing()) {
            ads->closeShown();
            touch_.pause(10);
        }
        return status_;
    }
    // Starts at -1, so the first scene is reported as well.
    if (world_.activeScene() != lastScene_) {
        lastScene_ = world_.activeScene();
        milestone("scene " + std::to_string(lastScene_) + " " + SceneRegistry::nameOf(lastScene_));
        touch_.newScene();
        touch_.pause(30);
        if (isLevelScene(lastScene_)) {
            phase_ = Phase::Dialogs;
            // The level draws on its first frame, which is still to come.
            if (!options_.stops.empty()) keepOnlyChosenStops();
        }
    }
    switch (phase_) {
        case Phase::Menus: menus(); break;
        case Phase::Dialogs: dialogs(); break;
        default: drive(); break;
    }
    return status_;
}

void Autoplay::menus() {
    auto* prefs = world_.service<Preferences>();
    switch (world_.activeScene()) {
        case kMainMenuScene: touch_.tap("MainMenuScipt", "PlayClicked"); break;
        case kBusSelectionScene: touch_.tap("vehicleSelection", "Play"); break;
        case kLevelSelectionScene:
            // A stored value below 1 counts as 1: with 0 stored, level 1 passes and level 2 fails.
            if (prefs && std::max(1, prefs->getInt(PrefKeys::unlocklevelno)) < options_.level) {
                fail("level " + std::to_string(options_.level) + " is still locked (levels 1 to " +
                     std::to_string(std::max(1, prefs->getInt(PrefKeys::unlocklevelno))) + " are playable)");
                return;
            }
            touch_.tap("LevelSelectionScript", "LevelSelect", std::to_string(options_.level));
            break;
        case kModeSelectionScene: touch_.tap("ModeSelection", options_.night ? "NightMode" : "DayMode"); break;
        default: break;
    }
}

void Autoplay::dialogs() {
    // The steering choice is tried only in a frame where this tap did not succeed.
    if (touch_.tap("GameControler", "objectiveok")) return;
    if (touch_.tap("GameControler", "ButtonControl")) {
        milestone("level " + std::to_string(options_.level) + (options_.night ? " by night" : " by day") +
                  ": driving with the steering buttons");
        phase_ = Phase::Drive;
    }
}

}  // namespace sl
