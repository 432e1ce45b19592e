/*
 * Shows which levels are open and carries the player's pick to the next scene through the
 * preferences store. SetLock runs on start and derives both the lock overlays and the main button
 * from the highest unlocked level. Scenes are reached by build order: back loads the one before
 * the active scene, a chosen level the one after.
 */
#include "frontend/LevelSelectionScript.h"

#include <algorithm>
#include <string>
#include <vector>

#include "driving/SoundManager.h"
#include "level/PrefKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/device/InputState.h"
#include "platform/prefs/Preferences.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonScale.h"

namespace sl {

void LevelSelectionScript::onStart() { SetLock(); }

void LevelSelectionScript::onFrame() {
    if (world().service<InputState>()->keyDown("Escape")) world().loadScene(world().activeScene() - 1);
}

void LevelSelectionScript::SetLock() {
    auto* prefs = world().service<Preferences>();
    // A first visit stores 1, which leaves level 1 open.
    if (!prefs->hasKey(PrefKeys::unlocklevelno)) prefs->setInt(PrefKeys::unlocklevelno, 1);
    // The number doubles as the index of the first lock to show: with 3 unlocked, children 0 to 2
    // stay as they are and child 3, over level 4, appears. A negative value is taken as 0, since
    // as a size_t it would be huge and lock nothing.
    const int unlocked = prefs->getInt(PrefKeys::unlocklevelno);
    // Overlays only ever appear here; the scene starts with all of them hidden.
    for (size_t i = unlocked < 0 ? 0 : size_t(unlocked); i < levelsLock->childCount(); ++i)
        levelsLock->child(i)->setActive(true);
    // The level to play next has the keyboard's focus first.
    if (levels && levels->childCount() > 0) {
        // Level 3 gives index 2, and 15 unlocked with 10 buttons gives index 9, the last. The
        // childCount test above keeps the upper bound at 1 or more, as std::clamp needs.
        const size_t next = std::clamp(size_t(std::max(unlocked, 1)), size_t(1), levels->childCount()) - 1;
        // Sets the flag on each button, not just the chosen one, so running SetLock again clears
        // the previous main button.
        for (size_t i = 0; i < levels->childCount(); ++i)
            if (auto* b = levels->child(i)->getComponent<Button>()) b->primary = i == next;
    }
}

void LevelSelectionScript::LevelSelect(int levelnum) {
    sound->ButtonClickSound();
    // Stored before the scene change, so that the choice is in the preferences by the time the
    // next scene reads it.
    world().service<Preferences>()->setInt(PrefKeys::levelno, levelnum);
    loading->setActive(true);
    world().loadScene(world().activeScene() + 1);
}

void LevelSelectionScript::LockClicked() { sound->ButtonClickSound(); }

void LevelSelectionScript::LockDialogeOkBtn(GameObject* obj) {
    sound->ButtonClickSound();
    shrinkPressed(obj);
    lockDialog->setActive(false);
}

void LevelSelectionScript::Start(GameObject* obj) {
    sound->ButtonClickSound();
    shrinkPressed(obj);
}

void LevelSelectionScript::BackClicked(GameObject* obj) {
    sound->ButtonClickSound();
    shrinkPressed(obj);
    world().loadScene(world().activeScene() - 1);
}

void LevelSelectionScript::ButtonReleased(GameObject* obj) { restoreReleased(obj); }

}  // namespace sl

using sl::LevelSelectionScript;

SL_REGISTER_CLASS(LevelSelectionScript) {
    c.op("SetLock", &LevelSelectionScript::SetLock);
    c.op("LevelSelect", &LevelSelectionScript::LevelSelect);
    c.op("LockClicked", &LevelSelectionScript::LockClicked);
    c.op("LockDialogeOkBtn", &LevelSelectionScript::LockDialogeOkBtn);
    c.op("Start", &LevelSelectionScript::Start);
    c.op("BackClicked", &LevelSelectionScript::BackClicked);
    c.op("ButtonReleased", &LevelSelectionScript::ButtonReleased);
    // Reports a lock list that is set but has no children; an unset reference is passed over here.
    c.check([](const LevelSelectionScript& self, std::vector<std::string>& out) {
        if (self.levelsLock && self.levelsLock->childCount() == 0)
            out.push_back("LevelSelectionScript.levelsLock has no lock overlays");
    });
}
