// Build index 1: the main menu with its settings dialog (the settings panel) and exit dialog,
// over the city: a bus waits at a stop while the camera circles it, by day or by night as the
// player's clock says.

#include <cmath>
#include <cstdio>

#include "content/FrontendUi.h"
#include "content/MenuCity.h"
#include "driving/SoundManager.h"
#include "frontend/GameSettings.h"
#include "frontend/MainMenuScipt.h"
#include "frontend/OrbitCamera.h"
#include "frontend/TimeOfDay.h"
#include "level/SceneIndex.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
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
    Button* b = button(w, parent, name, centre, {220, 90}, "", kDark);
    b->gameObject().getComponent<sl::Image>()->sprite = kCardFace;
    *onFace = panel(w, &b->gameObject(), "On", {0, 0}, {210, 80}, kGreen);
    (*onFace)->getComponent<sl::Image>()->sprite = kButtonFace;
    label(w, *onFace, "Text", {0, 0}, {200, 50}, onCaption, 26, kDark);
    *offFace = panel(w, &b->gameObject(), "Off", {0, 0}, {210, 80}, kRed);
    (*offFace)->getComponent<sl::Image>()->sprite = kButtonFace;
    label(w, *offFace, "Text", {0, 0}, {200, 50}, offCaption, 26, kWhite);
    (*offFace)->setActive(false);
    return b;
}

// A choice of two: both options always on show, the chosen one lit, the other a plain button
// face; a press anywhere takes the other one. `first` is the face with the first option chosen.
Button* choice(World& w, GameObject* parent, const char* name, Vec2 centre, const char* firstCaption,
               const char* secondCaption, GameObject** first, GameObject** second) {
    constexpr Vec2 kSize{300, 90};
    constexpr float kHalf = kSize.x / 4;
    constexpr sl::Color kPlain{0.27f, 0.29f, 0.35f, 1};
    constexpr sl::Color kPlainText{0.8f, 0.82f, 0.86f, 1};
    Button* b = button(w, parent, name, centre, kSize, "", kDark);
    b->gameObject().getComponent<sl::Image>()->sprite = kCardFace;
    const char* captions[] = {firstCaption, secondCaption};
    for (int chosen = 0; chosen < 2; ++chosen) {
        GameObject* face = rect(w, &b->gameObject(), chosen == 0 ? "First" : "Second", {0, 0}, kSize);
        for (int k = 0; k < 2; ++k) {
            const bool lit = k == chosen;
            GameObject* half = panel(w, face, k == 0 ? "Left" : "Right", {(k == 0 ? -1.0f : 1.0f) * kHalf, 0},
                                     {kSize.x / 2 - 6, kSize.y - 8}, lit ? kAccent : kPlain);
            half->getComponent<sl::Image>()->sprite = kButtonFace;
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
    GameObject* dlg = dialog(w, canvas, "SettingDialoge", {1120, 540}, "SETTINGS", &box);
    // Raised so the close button stands clear of the banner along the bottom edge.
    box->setLocalPosition({0, 70, 0});
    menu.settingDialoge = dlg;

    // The panel's controller sits outside the dialog so that the five settings exist from the first
    // visit to the menu: a level started before the dialog was ever opened would otherwise read a
    // tilt sensitivity of 0 and steer by tilt not at all.
    auto* settings = w.createObject("GameSettings", canvas)->addComponent<sl::GameSettings>();
    settings->sound = &sound;

    // Two columns of rows, each a caption and a control a thumb can hit.
    GameObject* panelRoot = rect(w, box, "SettingsPanel", {0, 0}, {1080, 380});
    constexpr float kRowY[] = {110, 0, -110};
    constexpr float kLeft = -290, kRight = 250;  // centres of the two columns
    auto caption = [&](const char* text, float columnX, float y) {
        label(w, panelRoot, text, {columnX - 130, y}, {240, 60}, text, 28);
    };
    caption("Sound", kLeft, kRowY[0]);
    caption("Music", kLeft, kRowY[1]);
    caption("Shadows", kLeft, kRowY[2]);
    caption("Tilt sensitivity", kRight, kRowY[0]);
    caption("Transmission", kRight, kRowY[1]);

    GameObject* on = nullptr;
    GameObject* off = nullptr;
    toggle(w, panelRoot, "SoundToggle", {kLeft + 120, kRowY[0]}, "ON", "OFF", &on, &off)
        ->onClick.add(settings, "soundNext");
    settings->soundActive = on;
    settings->soundInActive = off;
    toggle(w, panelRoot, "MusicToggle", {kLeft + 120, kRowY[1]}, "ON", "OFF", &on, &off)
        ->onClick.add(settings, "MusicNext");
    settings->musicActive = on;
    settings->musicInActive = off;
    toggle(w, panelRoot, "ShadowToggle", {kLeft + 120, kRowY[2]}, "ON", "OFF", &on, &off)
        ->onClick.add(settings, "ShadowNext");
    settings->ShadowOn = on;
    settings->ShadowOff = off;

    // A clear face the height of a thumb: the slider draws its own thin track and knob inside it.
    GameObject* sliderObj = panel(w, panelRoot, "TiltSlider", {kRight + 90, kRowY[0]}, {200, 90}, {0, 0, 0, 0}, true);
    auto* slider = sliderObj->addComponent<sl::Slider>();
    slider->setRange(kTiltMin, kTiltMax);
    slider->setValueWithoutNotify(1.0f);
    sliderValue(w, panelRoot, {kRight + 240, kRowY[0]}, *slider);
    slider->onValueChanged.add(settings, "TiltSensitivity");
    slider->onRelease.add(settings, "TiltSensitivity");
    settings->tiltslider = slider;

    // Automatic shows chosen by default; the settings panel shows the stored choice when it starts.
    choice(w, panelRoot, "TransmissionToggle", {kRight + 140, kRowY[1]}, "AUTOMATIC", "MANUAL", &on, &off)
        ->onClick.add(settings, "TransmissionControl");
    settings->Automatic = on;
    settings->Manual = off;

    raisedButton(w, box, "CloseButton", {0, -205}, {220, 90}, "CLOSE")->onClick.add(&menu, "SettingClose");
}

void buildExitDialog(World& w, GameObject* canvas, sl::MainMenuScipt& menu) {
    GameObject* box = nullptr;
    GameObject* dlg = dialog(w, canvas, "ExitDialoge", {640, 340}, "EXIT", &box);
    label(w, box, "Message", {0, 20}, {600, 60}, "Do you really want to quit?", 30);
    raisedButton(w, box, "YesButton", {-130, -95}, {200, 90}, "YES", kRed)->onClick.add(&menu, "Exityes");
    raisedButton(w, box, "NoButton", {130, -95}, {200, 90}, "NO", kGreen)->onClick.add(&menu, "ExitNo");
    menu.ExitDialoge = dlg;
}

// The city behind the menu and the camera that circles the bus at its stop.
void buildBackdrop(World& w) {
    const sl::MenuCity city = sl::buildMenuCity(w, sl::frontEndNight(w), true);
    GameObject* cam = w.createObject("MenuCamera");
    cam->addComponent<sl::Camera>()->fieldOfView = 50;
    auto* orbit = cam->addComponent<sl::OrbitCamera>();
    // To and fro on the road side of a point between the bus and the shelter, from ahead of the
    // bus round past its side, over the road and short of the far kerb: the houses along the
    // street stand where the rest of a circle would go.
    orbit->centre = city.bay + city.kerbSide * 2.5f;
    orbit->radius = 14.5f;
    orbit->height = 7;
    orbit->lookHeight = 1.3f;
    orbit->lookAside = 4;
    orbit->degreesPerSecond = 3;
    const float roadSide = std::atan2(-city.kerbSide.x, -city.kerbSide.z) * sl::kRad2Deg;
    // The swing runs from ahead of the bus, its front and side towards the road, round past its side.
    orbit->startAngle = roadSide + 20;
    orbit->sweep = 55;
}

void buildMainMenu(World& w) {
    sl::SoundManager* sound = soundManager(w);
    buildBackdrop(w);

    GameObject* canvas = sl::frontui::canvas(w, "MenuCanvas");
    auto* menu = canvas->addComponent<sl::MainMenuScipt>();
    menu->sound = sound;

    // The menu stands down the left; the bus and its stop show on the right.
    constexpr float kColumn = -370;
    GameObject* plate = card(w, canvas, "TitlePlate", {kColumn, 262}, {520, 140}, {0.07f, 0.09f, 0.15f, 0.78f});
    label(w, plate, "Title", {0, 20}, {500, 96}, "STOPLINE", 88, kAccent);
    label(w, plate, "Subtitle", {0, -42}, {500, 40}, "City Bus Driver", 30);

    Button* play = raisedButton(w, canvas, "PlayButton", {kColumn, 132}, {360, 100}, "PLAY", kAccent, "icon.play");
    play->primary = true;
    bindPress(*play, menu, "PlayClicked", "buttonUnPress");

    raisedButton(w, canvas, "SettingsButton", {kColumn, 26}, {360, 90}, "SETTINGS", kBlue, "icon.gear")
        ->onClick.add(menu, "SettingBtn");
    bindPress(*raisedButton(w, canvas, "MoreAppsButton", {kColumn, -72}, {360, 90}, "MORE GAMES", kBlue, "icon.grid"),
              menu, "MoreApps", "buttonUnPress");
    bindPress(*raisedButton(w, canvas, "RateUsButton", {kColumn, -170}, {360, 90}, "RATE US", kBlue, "icon.star"), menu,
              "feedBack", "buttonUnPress");
    // Top right: the title takes the top left, and the banner the bottom strip of the screen.
    Button* privacy = raisedButton(w, canvas, "PrivacyButton", {kHalfWidth - 360, kHalfHeight - 60}, {300, 90},
                                   "Privacy Policy", kGrey);
    privacy->gameObject().find("Text")->getComponent<sl::Text>()->fontSize = 28;
    privacy->onClick.add(menu, "PrivacyPolicy");
    raisedButton(w, canvas, "ExitButton", {kHalfWidth - 95, kHalfHeight - 60}, {150, 90}, "EXIT", kRed, "icon.cross")
        ->onClick.add(menu, "Exit");

    buildSettings(w, canvas, *menu, *sound);
    buildExitDialog(w, canvas, *menu);
}

[[maybe_unused]] const bool registered = [] {
    sl::SceneRegistry::add(sl::kMainMenuScene, sl::kShippedSceneNames[sl::kMainMenuScene], &buildMainMenu);
    return true;
}();

}  // namespace
