#include "content/LevelUi.h"

#include <string>

#include "content/FrontendUi.h"
#include "driving/CameraController.h"
#include "driving/GameControler.h"
#include "driving/MapManager.h"
#include "driving/SmoothFollow1.h"
#include "driving/SoundManager.h"
#include "driving/SteeringWheel.h"
#include "level/GameCompleteScript.h"
#include "level/TimeerScript.h"
#include "platform/audio/AudioChannel.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace sl {

using namespace frontui;

namespace {

constexpr Color kPedal{0.3f, 0.32f, 0.36f, 0.9f};
constexpr Color kHighlight{1.0f, 0.62f, 0.05f, 1};
constexpr Color kClear{0, 0, 0, 0};
// Time scale while passengers board with the speed-up button held.
constexpr float kBoardingSpeedUp = 3.0f;

// A button whose press shrinks it and whose release lets it go, both through the controller.
Button* pressButton(World& w, GameObject* parent, const char* name, Vec2 centre, Vec2 size, const std::string& caption,
                    Color colour, GameControler* ctl, const char* pressOp, const char* releaseOp) {
    Button* b = button(w, parent, name, centre, size, caption, colour);
    b->onPress.addSender(ctl, pressOp);
    b->onRelease.addSender(ctl, releaseOp);
    return b;
}

// The pedals, brakes and gear selector on the right; the steering on the left.
void buildDriving(World& w, LevelUi& ui) {
    GameControler* ctl = ui.controller;
    GameObject* controls = ui.controls;

    Button* race = button(w, controls, "Accelerator", {575, -140}, {100, 210}, "GO", kGreen);
    race->onPress.add(ctl, "RaceButtonPressed");
    race->onRelease.add(ctl, "RaceButtonReleased");
    Button* reverse = button(w, controls, "Reverse", {335, -195}, {100, 100}, "REV", kPedal);
    reverse->onPress.add(ctl, "ReverseButtonPressed");
    reverse->onRelease.add(ctl, "ReverseButtonReleased");

    Button* brake = button(w, controls, "Brake", {455, -175}, {120, 140}, "BRAKE", kRed);
    brake->onPress.add(ctl, "BreakButtonPressed");
    brake->onRelease.add(ctl, "BreakButtonReleased");
    ctl->originalBreak = &brake->gameObject();
    // Tilt mode leaves the left thumb free, so its brake sits where the steering would be.
    Button* fake = button(w, controls, "TiltBrake", {-500, -175}, {160, 130}, "BRAKE", kRed);
    fake->onPress.add(ctl, "BreakButtonPressed");
    fake->onRelease.add(ctl, "BreakButtonReleased");
    fake->gameObject().setActive(false);
    ctl->fakeBreak = &fake->gameObject();
    Button* hand = button(w, controls, "HandBrake", {455, -55}, {120, 70}, "HAND", kPedal);
    hand->onPress.add(ctl, "BreakButtonPressed");
    hand->onRelease.add(ctl, "BreakButtonReleased");
    ctl->HandBreak = &hand->gameObject();

    // Manual gears: a lever that flips between D and R, and a shift button beside it.
    GameObject* gears = panel(w, controls, "GearSelector", {335, -60}, {100, 150}, kPanel);
    Button* d = pressButton(w, gears, "Drive", {0, 35}, {90, 70}, "D", kGreen, ctl, "DriveGearPress", "ButtonReleased");
    Button* r = pressButton(w, gears, "ReverseGear", {0, 35}, {90, 70}, "R", kRed, ctl, "ReverseGearPress",
                            "ButtonReleased");
    r->gameObject().setActive(false);
    Button* toD = pressButton(w, gears, "ShiftToDrive", {0, -40}, {90, 60}, "to D", kGrey, ctl,
                              "DriveGearActivePress", "ButtonReleased");
    toD->gameObject().setActive(false);
    Button* toR = pressButton(w, gears, "ShiftToReverse", {0, -40}, {90, 60}, "to R", kGrey, ctl,
                              "ReverseActivePress", "ButtonReleased");
    ctl->gearDrive = &d->gameObject();
    ctl->gearReverse = &r->gameObject();
    ctl->gearDriveActive = &toD->gameObject();
    ctl->gearReverseActive = &toR->gameObject();

    // Steering: the buttons or the wheel, as the control-mode dialog decides; both hidden until then.
    GameObject* steer = rect(w, controls, "SteerButtons", {-490, -175}, {300, 150});
    pressButton(w, steer, "Left", {-75, 0}, {140, 140}, "<", kPedal, ctl, "LeftButtonPressed", "LeftButtonReleased");
    pressButton(w, steer, "Right", {75, 0}, {140, 140}, ">", kPedal, ctl, "RightButtonPressed", "RightButtonReleased");
    steer->setActive(false);
    ctl->steercontrols = steer;

    GameObject* wheelObj = panel(w, controls, "SteeringWheel", {-480, -115}, {250, 250}, {0.12f, 0.12f, 0.14f, 0.9f},
                                 true);
    panel(w, wheelObj, "Spoke", {0, 0}, {240, 30}, kGrey);
    panel(w, wheelObj, "Top", {0, 110}, {40, 30}, kAccent);
    ui.wheel = wheelObj->addComponent<SteeringWheel>();
    ui.wheel->UI_Element = wheelObj->getComponent<Image>();
    wheelObj->setActive(false);
    ctl->steerWheelUI = wheelObj;
}

// Horn, radio, camera and the indicators; each indicator has a highlight shown while it blinks.
void buildButtons(World& w, LevelUi& ui, CameraController* camera) {
    GameControler* ctl = ui.controller;
    GameObject* controls = ui.controls;

    pressButton(w, controls, "Horn", {575, 40}, {100, 70}, "HORN", kBlue, ctl, "HornBtnClick", "HornBtnOff");
    button(w, controls, "Radio", {335, 40}, {100, 70}, "RADIO", kBlue)->onClick.add(ctl, "radiobtn");
    Button* cam = button(w, controls, "Camera", {455, 40}, {100, 70}, "CAM", kBlue);
    cam->onClick.add(camera, "CamBtnClick");
    cam->onPress.addSender(camera, "cambtnpressed");
    cam->onRelease.addSender(camera, "cambtnUnpressed");

    auto indicator = [&](const char* name, float x, const char* caption, const char* op) {
        Button* b = button(w, controls, name, {x, 250}, {90, 70}, caption, kGrey);
        b->onClick.addSender(ctl, op);
        GameObject* on = panel(w, &b->gameObject(), "On", {0, -44}, {80, 12}, kHighlight);
        on->setActive(false);
        return on;
    };
    ctl->leftSignalActiveBtn = indicator("LeftIndicator", -110, "<<", "leftSignal");
    ctl->parkingSignalActiveBtn = indicator("Hazard", 0, "/!\\", "ParkingSignal");
    ctl->rightSignalActiveBtn = indicator("RightIndicator", 110, ">>", "rightSignal");
}

void buildHud(World& w, LevelUi& ui) {
    GameObject* c = ui.canvas;
    GameControler* ctl = ui.controller;

    Button* pause = button(w, c, "Pause", {-kHalfWidth + 60, kHalfHeight - 50}, {90, 80}, "II", kGrey);
    pause->onClick.addSender(ctl, "PauseButtonClicked");

    GameObject* timeBox = panel(w, c, "TimeBox", {-kHalfWidth + 230, kHalfHeight - 50}, {220, 70}, kDark);
    GameObject* time = label(w, timeBox, "Time", {0, 0}, {200, 60}, "04 : 59", 36, kWhite);
    ui.timer->time = time;

    GameObject* cashBox = panel(w, c, "CashBox", {kHalfWidth - 160, kHalfHeight - 50}, {280, 70}, kDark);
    label(w, cashBox, "Label", {-80, 0}, {100, 50}, "CASH", 24, kAccent);
    ui.cashText = label(w, cashBox, "cashtext", {50, 0}, {160, 50}, "0", 32)->getComponent<Text>();
    label(w, cashBox, "Dollar", {-130, 0}, {40, 50}, "$", 36, kGreen);

    // The stop logic shows the bar while it fills and hides it again.
    GameObject* bar = panel(w, c, "StopBar", {0, 125}, {420, 30}, kGreen);
    label(w, bar, "Text", {0, 0}, {400, 28}, "HOLD THE BAY", 20, kDark);
    ui.parkingBar = bar->getComponent<Image>();
    ui.parkingBar->setFillAmount(0);
    bar->setActive(false);

    ui.turnAround = panel(w, c, "TurnArround", {0, 170}, {560, 90}, kRed);
    label(w, ui.turnAround, "Text", {0, 0}, {540, 80}, "WRONG WAY - TURN AROUND", 34);
    ui.turnAround->setActive(false);

    Button* door = button(w, c, "DoorButton", {0, -80}, {300, 100}, "OPEN DOOR", kAccent);
    door->onClick.add(ctl, "BusDoor");
    door->gameObject().setActive(false);
    ui.doorButton = &door->gameObject();
    ctl->busdoorbtn = ui.doorButton;

    Button* fast = button(w, c, "SpeedUp", {0, -195}, {260, 80}, "HOLD TO HURRY", kBlue);
    fast->onPress.add(ctl, "SpeedUpPassenger", Arg(kBoardingSpeedUp));
    fast->onRelease.add(ctl, "SpeedUpReleased", Arg(1.0f));
    fast->gameObject().setActive(false);
    ui.speedUpButton = &fast->gameObject();

    GameObject* dial = panel(w, ui.controls, "Speedometer", {-200, -175}, {170, 140}, kDark);
    GameObject* needle = panel(w, dial, "Needle", {0, 0}, {8, 80}, kRed);
    // At rest the needle points to the left end of the dial; one degree clockwise per km/h.
    needle->setLocalEulerAngles({0, 0, 60});
    ui.needle = needle->getComponent<Image>();
    ui.speedText = label(w, dial, "Speed", {0, -35}, {140, 36}, "0", 28)->getComponent<Text>();
    label(w, dial, "Unit", {50, -35}, {50, 30}, "km/h", 16, kGrey);
}

// The corner minimap on its own canvas, the full map's close button on another: the map view
// hides the level interface and the minimap and shows only the close button.
void buildMap(World& w, LevelUi& ui, const LevelCameras& cameras) {
    GameObject* mini = canvas(w, "MiniMapCanvas");
    mini->getComponent<Canvas>()->sortOrder = 1;
    // Between the cash panel and the camera button, so it covers no control.
    GameObject* frame = panel(w, mini, "MiniMap", {kHalfWidth - 120, kHalfHeight - 180}, {180, 180}, kDark);
    ui.minimap = frame->addComponent<Minimap>();

    GameObject* mapUi = canvas(w, "MapCanvas");
    mapUi->getComponent<Canvas>()->sortOrder = 2;
    Button* close = button(w, mapUi, "CloseMap", {kHalfWidth - 90, kHalfHeight - 50}, {140, 80}, "CLOSE", kRed);
    close->gameObject().setActive(false);

    GameObject* holder = w.createObject("MapManager");
    ui.map = holder->addComponent<MapManager>();
    ui.map->mapCamera = cameras.mapCamera;
    ui.map->MainCamera = cameras.mainCamera;
    ui.map->MiniMapCanvas = mini;
    ui.map->CancelBtn = &close->gameObject();
    ui.map->mainCanvas = ui.canvas;
    close->onClick.add(ui.map, "Cancle");
    // Touching the minimap opens the full map.
    button(w, frame, "OpenMap", {0, 0}, {220, 220}, "", kClear)->onClick.add(ui.map, "zoom");
}

}  // namespace

LevelCameras buildLevelCameras(World& w) {
    LevelCameras out;
    out.mainCamera = w.createObject("MainCamera");
    out.mainCamera->setPosition({0, 6, -12});
    auto* cam = out.mainCamera->addComponent<Camera>();
    cam->farClip = 900;
    out.mainCamera->addComponent<SmoothFollow1>();

    // High above the middle of the city, looking straight down, north up.
    out.mapCamera = w.createObject("MapCamera");
    out.mapCamera->setPosition({260, 400, 220});
    out.mapCamera->setRotation(Quat::euler(90, 0, 0));
    auto* map = out.mapCamera->addComponent<Camera>();
    map->perspective = false;
    map->orthographicSize = 300;
    map->farClip = 800;
    map->depth = 2;
    out.mapCamera->setActive(false);

    out.controller = w.createObject("CameraController")->addComponent<CameraController>();
    out.controller->smooth = out.mainCamera->getComponent<SmoothFollow1>();
    return out;
}

SoundManager* buildLevelSound(World& w) {
    GameObject* o = w.createObject("SoundManager");
    auto* music = w.createObject("Music", o)->addComponent<AudioChannel>();
    music->loop = true;
    music->playOnEnable = true;
    music->volume = 0.4f;
    auto* effects = w.createObject("Effects", o)->addComponent<AudioChannel>();
    auto* sound = o->addComponent<SoundManager>();
    sound->source1 = music;
    sound->source2 = effects;
    if (auto* clips = w.service<ClipLibrary>()) {
        music->setClip(clips->get(ClipLibrary::kMusic));
        sound->buttonclick = clips->get(ClipLibrary::kButtonClick);
        sound->HornSoundclip = clips->get(ClipLibrary::kHorn);
        sound->blinksound = clips->get(ClipLibrary::kIndicatorTick);
        sound->doorSound = clips->get(ClipLibrary::kDoorClose);
        sound->busdoorOpen = clips->get(ClipLibrary::kDoorOpen);
        sound->radiosounds = clips->radioStations();
    }
    return sound;
}

LevelUi buildLevelUi(World& w, SoundManager& sound, const LevelCameras& cameras) {
    LevelUi ui;
    ui.result = w.createObject("GameComplete")->addComponent<GameCompleteScript>();
    ui.timer = w.createObject("Timer")->addComponent<TimeerScript>();
    ui.timer->gamecond = ui.result;

    ui.canvas = canvas(w, "LevelCanvas");
    ui.controller = ui.canvas->addComponent<GameControler>();
    ui.controller->sound = &sound;
    ui.controller->timersScript = ui.timer;
    ui.controls = rect(w, ui.canvas, "Controls", {0, 0}, {2 * kHalfWidth, 2 * kHalfHeight});
    ui.timer->controls = ui.controls;

    buildDriving(w, ui);
    buildButtons(w, ui, cameras.controller);
    buildHud(w, ui);
    levelui::buildDialogs(w, ui);
    buildMap(w, ui, cameras);
    return ui;
}

}  // namespace sl
