// Build index 4: day or night, then the loading screen with its bar before the level scene.

#include "content/FrontendUi.h"
#include "driving/SoundManager.h"
#include "frontend/ModeSelection.h"
#include "level/SceneIndex.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

using namespace sl::frontui;
using sl::GameObject;
using sl::World;

void buildModeSelection(World& w) {
    sl::SoundManager* sound = soundManager(w);
    GameObject* canvas = sl::frontui::canvas(w, "ModeCanvas");
    fill(panel(w, canvas, "Background", {0, 0}, {2 * kHalfWidth, 2 * kHalfHeight}, {0.3f, 0.3f, 0.42f, 1}));
    auto* mode = canvas->addComponent<sl::ModeSelection>();
    mode->sound = sound;
    label(w, canvas, "Title", {0, kHalfHeight - 60}, {600, 70}, "SELECT MODE", 44);

    button(w, canvas, "DayButton", {-220, 0}, {360, 260}, "DAY", {0.98f, 0.82f, 0.3f, 1})->onClick.add(mode, "DayMode");
    sl::Button* night = button(w, canvas, "NightButton", {220, 0}, {360, 260}, "NIGHT", {0.25f, 0.32f, 0.62f, 1});
    night->onClick.add(mode, "NightMode");
    // A night-blue face wants light lettering; the dark caption all other buttons use is lost on it.
    night->gameObject().find("Text")->getComponent<sl::Text>()->color = kWhite;
    button(w, canvas, "BackButton", {-kHalfWidth + 90, kHalfHeight - 50}, {140, 70}, "BACK", kGrey)
        ->onClick.add(mode, "Back");

    GameObject* loading = loadingScreen(w, canvas, "Loading");
    mode->loading = loading;
    mode->loadingbar = fillBar(w, loading, "LoadingBar", {0, -60}, {700, 36}, kAccent)->getComponent<sl::Image>();
}

[[maybe_unused]] const bool registered = [] {
    sl::SceneRegistry::add(sl::kModeSelectionScene, sl::kShippedSceneNames[sl::kModeSelectionScene],
                           &buildModeSelection);
    return true;
}();

}  // namespace
