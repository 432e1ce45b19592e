// Build index 1: the main menu with its settings dialog (the settings panel) and exit dialog.

#include <cstdio>

#include "content/FrontendUi.h"
#include "driving/SoundManager.h"
#include "frontend/GameSettings.h"
#include "frontend/MainMenuScipt.h"
#include "level/SceneIndex.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace {

using namespace sl::frontui;
using sl::Button;
using sl::GameObject;
using sl::Vec2;
using sl::World;

constexpr float kTiltMin = 0.25f;
constexpr float kTiltMax = 3.0f;

// A toggle button showing one of its two faces; the faces themselves take no touches, so a press
// anywhere on the toggle reaches its button.
Button* toggle(World& w, GameObject* parent, const char* name, Vec2 centre, const char* onCaption,
               const char* offCaption, GameObject** onFace, GameObject** offFace) {
    Button* b = button(w, parent, name, centre, {220, 64}, "", kGrey);
    *onFace = panel(w, &b->gameObject(), "On", {0, 0}, {210, 56}, kGreen);
    label(w, *onFace, "Text", {0, 0}, {200, 50}, onCaption, 26, kDark);
    *offFace = panel(w, &b->gameObject(), "Off", {0, 0}, {210, 56}, kRed);
    label(w, *offFace, "Text", {0, 0}, {200, 50}, offCaption, 26, kWhite);
    (*offFace)->setActive(false);
    return b;
}

// A choice of two: both options always on show, the chosen one lit, the other a plain button
// face; a press anywhere takes the other one. `first` is the face with the first option chosen.
Button* choice(World& w, GameObject* parent, const char* name, Vec2 centre, const char* firstCaption,
               const char* secondCaption, GameObject** first, GameObject** second) {
    constexpr Vec2 kSize{300, 64};
    constexpr float kHalf = kSize.x / 4;
    constexpr sl::Color kPlain{0.27f, 0.29f, 0.35f, 1};
    constexpr sl::Color kPlainText{0.8f, 0.82f, 0.86f, 1};
    Button* b = button(w, parent, name, centre, kSize, "", kDark);
    const char* captions[] = {firstCaption, secondCaption};
    for (int chosen = 0; chosen < 2; ++chosen) {
        GameObject* face = rect(w, &b->gameObject(), chosen == 0 ? "First" : "Second", {0, 0}, kSize);
        for (int k = 0; k < 2; ++k) {
            const bool lit = k == chosen;
            GameObject* half = panel(w, face, k == 0 ? "Left" : "Right", {(k == 0 ? -1.0f : 1.0f) * kHalf, 0},
                                     {kSize.x / 2 - 6, kSize.y - 8}, lit ? kAccent : kPlain);
            label(w, half, "Text", {0, 0}, {kSize.x / 2 - 10, kSize.y - 12}, captions[k], 22, lit ? kDark : kPlainText);
        }
        (chosen == 0 ? *first : *second) = face;
    }
    (*second)->setActive(false);
    return b;
}

// The value beside a slider, kept up to date as it moves.
void sliderValue(World& w, GameObject* parent, Vec2 centre, sl::Slider& slider) {
    auto* text = label(w, parent, "Value", centre, {90, 40}, "", 26, kAccent)->getComponent<sl::Text>();
    auto show = [text = sl::Handle<sl::Text>(text)](float v) {
        if (!text) return;
        char s[16];
        std::snprintf(s, sizeof s, "%.2f\u00d7", double(v));
        text->text = s;
    };
    show(slider.value());
    slider.valueChangedCallbacks.push_back(show);
}

void buildSettings(World& w, GameObject* canvas, sl::MainMenuScipt& menu, sl::SoundManager& sound) {
    GameObject* box = nullptr;
    GameObject* dlg = dialog(w, canvas, "SettingDialoge", {760, 580}, "SETTINGS", &box);
    // Raised so the close button stands clear of the banner along the bottom edge.
    box->setLocalPosition({0, 60, 0});
    menu.settingDialoge = dlg;

    // The panel's controller sits outside the dialog so that the five settings exist from the first
    // visit to the menu: a level started before the dialog was ever opened would otherwise read a
    // tilt sensitivity of 0 and steer by tilt not at all.
    auto* settings = w.createObject("GameSettings", canvas)->addComponent<sl::GameSettings>();
    settings->sound = &sound;

    GameObject* panelRoot = rect(w, box, "SettingsPanel", {0, -20}, {720, 480});
    const char* rows[] = {"Sound", "Music", "Tilt sensitivity", "Transmission", "Shadows"};
    for (int i = 0; i < 5; ++i) {
        const float y = 170 - 80.0f * float(i);
        label(w, panelRoot, rows[i], {-190, y}, {300, 60}, rows[i], 28);
    }
    constexpr float kRight = 150;

    GameObject* on = nullptr;
    GameObject* off = nullptr;
    toggle(w, panelRoot, "SoundToggle", {kRight, 170}, "ON", "OFF", &on, &off)->onClick.add(settings, "soundNext");
    settings->soundActive = on;
    settings->soundInActive = off;
    toggle(w, panelRoot, "MusicToggle", {kRight, 90}, "ON", "OFF", &on, &off)->onClick.add(settings, "MusicNext");
    settings->musicActive = on;
    settings->musicInActive = off;

    // A clear face: the slider draws its own track, and a grey one behind it read as a second bar.
    GameObject* sliderObj = panel(w, panelRoot, "TiltSlider", {kRight - 10, 10}, {200, 24}, {0, 0, 0, 0}, true);
    auto* slider = sliderObj->addComponent<sl::Slider>();
    slider->setRange(kTiltMin, kTiltMax);
    slider->setValueWithoutNotify(1.0f);
    sliderValue(w, panelRoot, {kRight + 150, 10}, *slider);
    slider->onValueChanged.add(settings, "TiltSensitivity");
    slider->onRelease.add(settings, "TiltSensitivity");
    settings->tiltslider = slider;

    // Automatic shows chosen by default; the settings panel shows the stored choice when it starts.
    choice(w, panelRoot, "TransmissionToggle", {kRight + 40, -70}, "AUTOMATIC", "MANUAL", &on, &off)
        ->onClick.add(settings, "TransmissionControl");
    settings->Automatic = on;
    settings->Manual = off;
    toggle(w, panelRoot, "ShadowToggle", {kRight, -150}, "ON", "OFF", &on, &off)->onClick.add(settings, "ShadowNext");
    settings->ShadowOn = on;
    settings->ShadowOff = off;

    button(w, box, "CloseButton", {0, -240}, {220, 64}, "CLOSE")->onClick.add(&menu, "SettingClose");
}

void buildExitDialog(World& w, GameObject* canvas, sl::MainMenuScipt& menu) {
    GameObject* box = nullptr;
    GameObject* dlg = dialog(w, canvas, "ExitDialoge", {640, 340}, "EXIT", &box);
    label(w, box, "Message", {0, 20}, {600, 60}, "Do you really want to quit?", 30);
    button(w, box, "YesButton", {-130, -100}, {200, 70}, "YES", kRed)->onClick.add(&menu, "Exityes");
    button(w, box, "NoButton", {130, -100}, {200, 70}, "NO", kGreen)->onClick.add(&menu, "ExitNo");
    menu.ExitDialoge = dlg;
}

void buildMainMenu(World& w) {
    sl::SoundManager* sound = soundManager(w);

    GameObject* canvas = sl::frontui::canvas(w, "MenuCanvas");
    fill(panel(w, canvas, "Background", {0, 0}, {2 * kHalfWidth, 2 * kHalfHeight}, {0.13f, 0.42f, 0.62f, 1}));
    auto* menu = canvas->addComponent<sl::MainMenuScipt>();
    menu->sound = sound;

    label(w, canvas, "Title", {0, 230}, {900, 140}, "STOPLINE", 96, kAccent);
    label(w, canvas, "Subtitle", {0, 150}, {900, 50}, "City Bus Driver", 34);

    Button* play = button(w, canvas, "PlayButton", {0, 10}, {320, 110}, "PLAY");
    bindPress(*play, menu, "PlayClicked", "buttonUnPress");

    button(w, canvas, "SettingsButton", {-270, -160}, {220, 80}, "SETTINGS", kBlue)->onClick.add(menu, "SettingBtn");
    bindPress(*button(w, canvas, "MoreAppsButton", {0, -160}, {220, 80}, "MORE GAMES", kBlue), menu, "MoreApps",
              "buttonUnPress");
    bindPress(*button(w, canvas, "RateUsButton", {270, -160}, {220, 80}, "RATE US", kBlue), menu, "feedBack",
              "buttonUnPress");
    // Top left: the banner takes the bottom strip of the screen.
    button(w, canvas, "PrivacyButton", {-kHalfWidth + 130, kHalfHeight - 40}, {220, 50}, "Privacy Policy", kGrey)
        ->onClick.add(menu, "PrivacyPolicy");
    button(w, canvas, "ExitButton", {kHalfWidth - 70, kHalfHeight - 50}, {110, 70}, "EXIT", kRed)
        ->onClick.add(menu, "Exit");

    buildSettings(w, canvas, *menu, *sound);
    buildExitDialog(w, canvas, *menu);
}

[[maybe_unused]] const bool registered = [] {
    sl::SceneRegistry::add(sl::kMainMenuScene, sl::kShippedSceneNames[sl::kMainMenuScene], &buildMainMenu);
    return true;
}();

}  // namespace
