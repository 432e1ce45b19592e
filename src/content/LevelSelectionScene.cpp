// Build index 3: level selection. A button per level of the levels table, in a grid and, drawn over them, one lock
// overlay per level (child i of "LevelsLock" covers level i + 1), hidden until the screen decides.

#include <string>

#include "content/FrontendUi.h"
#include "driving/SoundManager.h"
#include "frontend/LevelSelectionScript.h"
#include "frontend/PressFeedback.h"
#include "frontend/ShowHide.h"
#include "level/Levels.h"
#include "level/SceneIndex.h"
#include "platform/ui/Button.h"

namespace {

using namespace sl::frontui;
using sl::Button;
using sl::GameObject;
using sl::Vec2;
using sl::World;

constexpr int kLevels = sl::kLastLevel;
constexpr int kColumns = 5;

Vec2 slot(int level) {
    const int i = level - 1;
    return {-440.0f + 220.0f * float(i % kColumns), 150.0f - 150.0f * float(i / kColumns)};
}

void buildLevelSelection(World& w) {
    sl::SoundManager* sound = soundManager(w);
    GameObject* canvas = sl::frontui::canvas(w, "LevelCanvas");
    panel(w, canvas, "Background", {0, 0}, {2 * kHalfWidth, 2 * kHalfHeight}, {0.2f, 0.46f, 0.36f, 1});
    auto* screen = canvas->addComponent<sl::LevelSelectionScript>();
    screen->sound = sound;
    label(w, canvas, "Title", {0, kHalfHeight - 50}, {600, 70}, "SELECT LEVEL", 44);

    // A level button shrinks while pressed and starts its level on click. The click plays the
    // button sound, so the press effect is the silent one: a tap sounds once.
    GameObject* levels = rect(w, canvas, "Levels", {0, -20}, {1100, 460});
    auto* feedback = levels->addComponent<sl::PressFeedback>();
    for (int n = 1; n <= kLevels; ++n) {
        Button* b = button(w, levels, ("Level" + std::to_string(n)).c_str(), slot(n), {170, 120}, std::to_string(n));
        bindPress(*b, feedback, "Pressed", "Released");
        b->onClick.add(screen, "LevelSelect", sl::Arg(n));
    }

    auto* opener = w.createObject("LockDialogOpener", canvas)->addComponent<sl::ShowHide>();
    GameObject* locks = rect(w, canvas, "LevelsLock", {0, -20}, {1100, 460});
    for (int n = 1; n <= kLevels; ++n) {
        // Opaque, so the level's own button never shows through; the overlay carries the number
        // itself, so that a player sees which level comes next and how far the grid goes.
        Button* b = button(w, locks, ("Lock" + std::to_string(n)).c_str(), slot(n), {170, 120}, "", kDark);
        label(w, &b->gameObject(), "Number", {0, 20}, {150, 56}, std::to_string(n), 44, kGrey);
        label(w, &b->gameObject(), "Text", {0, -30}, {150, 36}, "LOCKED", 22, kGrey);
        b->onClick.add(screen, "LockClicked");
        b->onClick.add(opener, "Show");
        b->gameObject().setActive(false);
    }
    screen->levelsLock = locks;

    bindPress(*button(w, canvas, "BackButton", {-kHalfWidth + 90, kHalfHeight - 50}, {140, 70}, "BACK", kGrey), screen,
              "BackClicked", "ButtonReleased");

    GameObject* box = nullptr;
    GameObject* lockDialog = dialog(w, canvas, "LockDialog", {620, 320}, "LEVEL LOCKED", &box);
    label(w, box, "Message", {0, 20}, {580, 60}, "Complete the levels before this one first.", 26);
    bindPress(*button(w, box, "OkButton", {0, -100}, {200, 70}, "OK"), screen, "LockDialogeOkBtn", "ButtonReleased");
    screen->lockDialog = lockDialog;
    opener->target = lockDialog;

    screen->loading = loadingScreen(w, canvas, "Loading");
}

[[maybe_unused]] const bool registered = [] {
    sl::SceneRegistry::add(sl::kLevelSelectionScene, sl::kShippedSceneNames[sl::kLevelSelectionScene],
                           &buildLevelSelection);
    return true;
}();

}  // namespace
