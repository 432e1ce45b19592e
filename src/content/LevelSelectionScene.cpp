// Build index 3: level selection, as a route map. The levels of the levels table are stops along a bus route
// drawn over a small city map; a lock overlay per level (child i of "LevelsLock" covers level
// i + 1) is drawn over its stop, hidden until the screen decides, and a marker stands behind the
// level the player goes on with. By day a light map, by night light lines on dark.

#include <cmath>
#include <string>

#include "content/FrontendUi.h"
#include "driving/SoundManager.h"
#include "frontend/LevelMapMarker.h"
#include "frontend/LevelSelectionScript.h"
#include "frontend/PressFeedback.h"
#include "frontend/ShowHide.h"
#include "frontend/TimeOfDay.h"
#include "level/Levels.h"
#include "level/SceneIndex.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace {

using namespace sl::frontui;
using sl::Button;
using sl::Color;
using sl::GameObject;
using sl::Vec2;
using sl::World;

constexpr int kLevels = sl::kLastLevel;
constexpr int kPerRow = 5;
constexpr float kStop = 90;

// Three rows of five, the route running right, back left and right again, each stop a little off
// the straight line so that it reads as a street route rather than a grid.
Vec2 stopAt(int level) {
    const int i = level - 1, row = i / kPerRow, k = i % kPerRow;
    const int column = row % 2 == 0 ? k : kPerRow - 1 - k;
    const float wobble = (k % 2 == 0 ? 1.0f : -1.0f) * 16.0f;
    return {-440.0f + 220.0f * float(column), 145.0f - 150.0f * float(row) + wobble};
}

void segment(World& w, GameObject* parent, const char* name, Vec2 a, Vec2 b, float width, Color colour) {
    const Vec2 d = b - a;
    GameObject* o = panel(w, parent, name, (a + b) * 0.5f, {d.length() + width * 0.5f, width}, colour);
    o->setLocalEulerAngles({0, 0, std::atan2(d.y, d.x) * sl::kRad2Deg});
}

void disc(World& w, GameObject* parent, const char* name, Vec2 centre, float size, Color colour) {
    panel(w, parent, name, centre, {size, size}, colour)->getComponent<sl::Image>()->sprite = "circle";
}

// The city under the route: blocks between streets, a park, the river along the bottom.
void cityMap(World& w, GameObject* parent, const MapLook& look) {
    GameObject* map = fill(rect(w, parent, "CityMap", {0, 0}, {2 * kHalfWidth, 2 * kHalfHeight}));
    fill(panel(w, map, "Streets", {0, 0}, {2 * kHalfWidth, 2 * kHalfHeight}, look.streets));
    for (int col = 0; col < 8; ++col)
        for (int row = 0; row < 5; ++row) {
            const Vec2 c{-560.0f + 160.0f * float(col), 250.0f - 135.0f * float(row)};
            const bool park = (col * 3 + row * 5) % 11 == 4;
            card(w, map, park ? "Park" : "Block", c, {128, 104}, park ? look.park : look.block);
        }
    panel(w, map, "River", {0, -kHalfHeight + 26}, {2 * kHalfWidth, 52}, look.water);
}

void buildLevelSelection(World& w) {
    const bool night = sl::frontEndNight(w);
    const MapLook look = mapLook(night);
    sl::SoundManager* sound = soundManager(w);
    GameObject* canvas = sl::frontui::canvas(w, "LevelCanvas");
    cityMap(w, canvas, look);
    auto* screen = canvas->addComponent<sl::LevelSelectionScript>();
    screen->sound = sound;
    GameObject* title = card(w, canvas, "TitlePlate", {0, kHalfHeight - 48}, {420, 66}, look.plate);
    label(w, title, "Title", {0, 0}, {400, 60}, "SELECT LEVEL", 38, kWhite);

    // The route: a light casing and the line, stop to stop.
    GameObject* route = rect(w, canvas, "Route", {0, 0}, {2 * kHalfWidth, 2 * kHalfHeight});
    GameObject* casing = rect(w, route, "Casing", {0, 0}, {2 * kHalfWidth, 2 * kHalfHeight});
    GameObject* lines = rect(w, route, "Lines", {0, 0}, {2 * kHalfWidth, 2 * kHalfHeight});
    for (int n = 1; n < kLevels; ++n) {
        segment(w, casing, "Casing", stopAt(n), stopAt(n + 1), 26, look.casing);
        segment(w, lines, "Line", stopAt(n), stopAt(n + 1), 14, look.route);
    }

    // Behind the chosen stop: a glow and a tag naming its level.
    GameObject* marker = rect(w, canvas, "Chosen", stopAt(1), {kStop, kStop});
    disc(w, marker, "Glow", {0, 0}, kStop + 34, {kAccent.r, kAccent.g, kAccent.b, 0.55f});
    disc(w, marker, "Ring", {0, 0}, kStop + 16, kAccent);
    GameObject* tag = card(w, marker, "Tag", {0, kStop * 0.5f + 26}, {150, 40}, kAccent);
    auto* tagText = label(w, tag, "Text", {0, 0}, {140, 36}, "LEVEL 1", 24, kDark)->getComponent<sl::Text>();

    // A level stop shrinks while pressed and starts its level on click. The click plays the
    // button sound, so the press effect is the silent one: a tap sounds once.
    GameObject* levels = rect(w, canvas, "Levels", {0, 0}, {2 * kHalfWidth, 2 * kHalfHeight});
    auto* feedback = levels->addComponent<sl::PressFeedback>();
    for (int n = 1; n <= kLevels; ++n) {
        Button* b = button(w, levels, ("Level" + std::to_string(n)).c_str(), stopAt(n), {kStop, kStop}, "", look.route);
        b->gameObject().getComponent<sl::Image>()->sprite = "circle";
        disc(w, &b->gameObject(), "Face", {0, 0}, kStop - 14, kWhite);
        label(w, &b->gameObject(), "Text", {0, 0}, {kStop - 16, kStop - 16}, std::to_string(n), 34, kDark);
        bindPress(*b, feedback, "Pressed", "Released");
        b->onClick.add(screen, "LevelSelect", sl::Arg(n));
    }

    auto* opener = w.createObject("LockDialogOpener", canvas)->addComponent<sl::ShowHide>();
    GameObject* locks = rect(w, canvas, "LevelsLock", {0, 0}, {2 * kHalfWidth, 2 * kHalfHeight});
    for (int n = 1; n <= kLevels; ++n) {
        // Opaque, so the level's own stop never shows through: a greyed stop with a lock, and its
        // number on a small plate under it, so that a player sees which level comes next.
        Button* b = button(w, locks, ("Lock" + std::to_string(n)).c_str(), stopAt(n), {kStop, kStop}, "", look.locked);
        b->gameObject().getComponent<sl::Image>()->sprite = "circle";
        panel(w, &b->gameObject(), "Icon", {0, 2}, {40, 40}, look.lockIcon)->getComponent<sl::Image>()->sprite =
            "icon.lock";
        // Big enough to read on the smallest phone (13 CSS px).
        card(w, &b->gameObject(), "Plate", {0, -kStop * 0.5f - 6}, {58, 34}, look.locked);
        label(w, &b->gameObject(), "Number", {0, -kStop * 0.5f - 6}, {54, 32}, std::to_string(n), 26, look.lockIcon);
        b->onClick.add(screen, "LockClicked");
        b->onClick.add(opener, "Show");
        b->gameObject().setActive(false);
    }
    screen->levelsLock = locks;
    screen->levels = levels;

    auto* chosen = canvas->addComponent<sl::LevelMapMarker>();
    chosen->stops = levels;
    chosen->marker = marker;
    chosen->caption = tagText;
    chosen->route = lines;
    chosen->lockedColour = look.locked;

    bindPress(*raisedButton(w, canvas, "BackButton", {-kHalfWidth + 100, kHalfHeight - 60}, {170, 90}, "BACK", kGrey,
                            "icon.left"),
              screen, "BackClicked", "ButtonReleased");

    GameObject* box = nullptr;
    GameObject* lockDialog = dialog(w, canvas, "LockDialog", {620, 320}, "LEVEL LOCKED", &box);
    label(w, box, "Message", {0, 20}, {580, 60}, "Complete the levels before this one first.", 26);
    bindPress(*raisedButton(w, box, "OkButton", {0, -95}, {200, 90}, "OK"), screen, "LockDialogeOkBtn",
              "ButtonReleased");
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
