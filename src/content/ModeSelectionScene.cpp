// Build index 4: day or night, then the loading screen with its bar before the level scene.

#include "content/FrontendUi.h"
#include "driving/SoundManager.h"
#include "frontend/ModeSelection.h"
#include "frontend/TimeOfDay.h"
#include "level/SceneIndex.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

using namespace sl::frontui;
using sl::GameObject;
using sl::World;

// A big card for one of the two modes: a picture of the sky above its caption.
sl::Button* modeCard(World& w, GameObject* parent, const char* name, float x, const char* caption, sl::Color face,
                     const char* icon, sl::Color iconColour) {
    // The button's own caption is left empty because the card adds its own label lower down.
    sl::Button* b = raisedButton(w, parent, name, {x, -10}, {360, 280}, "", face);
    GameObject* o = &b->gameObject();
    // The icon covers heights -36 to 104 and the caption -123 to -53, so they stay 17 apart inside
    // a card that reaches from -140 to 140.
    panel(w, o, "Icon", {0, 34}, {140, 140}, iconColour)->getComponent<sl::Image>()->sprite = icon;
    label(w, o, "Text", {0, -88}, {320, 70}, caption, 48, captionOn(face));
    return b;
}

void buildModeSelection(World& w) {
    sl::SoundManager* sound = soundManager(w);
    // The backdrop's colours follow the front end's own day or night, not the mode about to be
    // picked.
    const MapLook look = mapLook(sl::frontEndNight(w));
    GameObject* canvas = sl::frontui::canvas(w, "ModeCanvas");
    fill(panel(w, canvas, "Background", {0, 0}, {2 * kHalfWidth, 2 * kHalfHeight}, look.streets));
    // The level map's blocks, faintly, behind the two cards.
    for (int col = 0; col < 8; ++col)
        for (int row = 0; row < 5; ++row)
            card(w, canvas, "Block", {-560.0f + 160.0f * float(col), 250.0f - 135.0f * float(row)}, {128, 104},
                 look.block);
    // Created before the buttons, since their clicks are bound to it. The handlers are given as
    // strings, so a renamed method has to be renamed here too.
    auto* mode = canvas->addComponent<sl::ModeSelection>();
    mode->sound = sound;
    GameObject* title = card(w, canvas, "TitlePlate", {0, kHalfHeight - 60}, {420, 66}, look.plate);
    label(w, title, "Title", {0, 0}, {400, 60}, "SELECT MODE", 38, kWhite);

    // The cards are 360 wide and centred at -220 and 220, which leaves a gap of 80 between them.
    sl::Button* day =
        modeCard(w, canvas, "DayButton", -220, "DAY", {0.45f, 0.72f, 0.98f, 1}, "icon.sun", {1.0f, 0.86f, 0.25f, 1});
    day->primary = true;
    day->onClick.add(mode, "DayMode");
    modeCard(w, canvas, "NightButton", 220, "NIGHT", {0.14f, 0.18f, 0.42f, 1}, "icon.moon", {0.96f, 0.94f, 0.8f, 1})
        ->onClick.add(mode, "NightMode");
    raisedButton(w, canvas, "BackButton", {-kHalfWidth + 100, kHalfHeight - 60}, {170, 90}, "BACK", kGrey, "icon.left")
        ->onClick.add(mode, "Back");

    GameObject* loading = loadingScreen(w, canvas, "Loading");
    mode->loading = loading;
    // The component is handed the bar's Image, not its object.
    mode->loadingbar = fillBar(w, loading, "LoadingBar", {0, -60}, {700, 36}, kAccent)->getComponent<sl::Image>();
}

// Initialising this constant runs the lambda at program start-up, which is what registers the
// scene; its value is not read.
[[maybe_unused]] const bool registered = [] {
    sl::SceneRegistry::add(sl::kModeSelectionScene, sl::kShippedSceneNames[sl::kModeSelectionScene],
                           &buildModeSelection);
    return true;
}();

}  // namespace
