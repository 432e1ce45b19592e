#include "content/LevelUi.h"

#include <algorithm>
#include <string>

#include "content/BusPrefab.h"
#include "content/FrontendUi.h"
#include "content/MapLayout.h"
#include "content/MeshParts.h"
#include "content/StopPrefab.h"
#include "driving/BackOnRoad.h"
#include "driving/BayGuide.h"
#include "driving/CameraController.h"
#include "driving/GameControler.h"
#include "driving/KnockFeedback.h"
#include "driving/MapManager.h"
#include "driving/RouteGuide.h"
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

// Every control's smaller side is at least this in reference pixels: 45 CSS px on the smallest
// phone (640 x 360), above the 44 a thumb needs.
constexpr float kMinTouch = 90;

// Kept to the bottom right corner (the right thumb's), the bottom left (the left thumb's), and so on.
GameObject* bottomRight(GameObject* o) { return anchor(o, Anchor::High, Anchor::Low); }
GameObject* bottomLeft(GameObject* o) { return anchor(o, Anchor::Low, Anchor::Low); }
GameObject* topRight(GameObject* o) { return anchor(o, Anchor::High, Anchor::High); }
GameObject* topLeft(GameObject* o) { return anchor(o, Anchor::Low, Anchor::High); }

// A caption-less button showing a vector icon in the dark ink of the captions.
Button* iconButton(World& w, GameObject* parent, const char* name, Vec2 centre, Vec2 size, const char* icon,
                   Color colour) {
    Button* b = button(w, parent, name, centre, size, "", colour);
    const float side = std::min(size.x, size.y) * 0.7f;
    panel(w, &b->gameObject(), "Icon", {0, 0}, {side, side}, kDark)->getComponent<Image>()->sprite = icon;
    return b;
}

// A pedal: the button drawn as a ribbed plate, its name small across the bottom.
Button* pedal(World& w, GameObject* parent, const char* name, Vec2 centre, Vec2 size, const std::string& caption,
              Color colour) {
    Button* b = button(w, parent, name, centre, size, "", colour);
    b->gameObject().getComponent<Image>()->sprite = "pedal";
    label(w, &b->gameObject(), "Text", {0, -size.y * 0.5f + 22}, {size.x - 16, 30}, caption, 22, kDark);
    return b;
}

// A button whose press shrinks it and whose release lets it go, both through the controller.
Button* pressButton(World& w, GameObject* parent, const char* name, Vec2 centre, Vec2 size, const std::string& caption,
                    Color colour, GameControler* ctl, const char* pressOp, const char* releaseOp) {
    Button* b = button(w, parent, name, centre, size, caption, colour);
    b->onPress.addSender(ctl, pressOp);
    b->onRelease.addSender(ctl, releaseOp);
    return b;
}

// The pedals, brakes and gear selector in the bottom right corner, kept low and narrow: the road's
// right side, where the bays are, stays in view above and beside them. The steering in the bottom
// left corner. Both keep 32 reference pixels (16 CSS px on a phone) clear of the bottom banner.
void buildDriving(World& w, LevelUi& ui) {
    GameControler* ctl = ui.controller;
    GameObject* controls = ui.controls;

    Button* race = pedal(w, controls, "Accelerator", {574, -128}, {96, 200}, "GO", kGreen);
    bottomRight(&race->gameObject());
    race->onPress.add(ctl, "RaceButtonPressed");
    race->onRelease.add(ctl, "RaceButtonReleased");
    Button* reverse = pedal(w, controls, "Reverse", {366, -180}, {96, 96}, "REVERSE", kGrey);
    bottomRight(&reverse->gameObject());
    reverse->onPress.add(ctl, "ReverseButtonPressed");
    reverse->onRelease.add(ctl, "ReverseButtonReleased");

    Button* brake = pedal(w, controls, "Brake", {470, -166}, {96, 124}, "BRAKE", kRed);
    bottomRight(&brake->gameObject());
    brake->onPress.add(ctl, "BreakButtonPressed");
    brake->onRelease.add(ctl, "BreakButtonReleased");
    ctl->originalBreak = &brake->gameObject();
    // Tilt mode leaves the left thumb free, so its brake sits where the steering would be.
    Button* fake = pedal(w, controls, "TiltBrake", {-530, -160}, {160, 130}, "BRAKE", kRed);
    bottomLeft(&fake->gameObject());
    fake->onPress.add(ctl, "BreakButtonPressed");
    fake->onRelease.add(ctl, "BreakButtonReleased");
    fake->gameObject().setActive(false);
    ctl->fakeBreak = &fake->gameObject();
    // Automatic gears show the handbrake above the brake, manual ones the gear selector there.
    Button* hand = button(w, controls, "HandBrake", {470, -52}, {96, kMinTouch}, "HAND", kPedal);
    bottomRight(&hand->gameObject());
    hand->gameObject().find("Text")->getComponent<Text>()->color = kWhite;  // dark on the dark pedal is lost
    hand->onPress.add(ctl, "BreakButtonPressed");
    hand->onRelease.add(ctl, "BreakButtonReleased");
    ctl->HandBreak = &hand->gameObject();

    // Manual gears: a lever that flips between D and R, and a shift button beside it.
    GameObject* gears = panel(w, controls, "GearSelector", {470, -8}, {96, 2 * kMinTouch + 4}, kPanel);
    bottomRight(gears);
    const Vec2 gear{88, kMinTouch};
    Button* d = pressButton(w, gears, "Drive", {0, 46}, gear, "D", kGreen, ctl, "DriveGearPress", "ButtonReleased");
    Button* r =
        pressButton(w, gears, "ReverseGear", {0, 46}, gear, "R", kRed, ctl, "ReverseGearPress", "ButtonReleased");
    r->gameObject().setActive(false);
    Button* toD = pressButton(w, gears, "ShiftToDrive", {0, -46}, gear, "Shift D", kGrey, ctl, "DriveGearActivePress",
                              "ButtonReleased");
    toD->gameObject().setActive(false);
    Button* toR = pressButton(w, gears, "ShiftToReverse", {0, -46}, gear, "Shift R", kGrey, ctl, "ReverseActivePress",
                              "ButtonReleased");
    // Two words on one line across the narrow button.
    for (Button* shift : {toD, toR}) shift->gameObject().find("Text")->getComponent<Text>()->fontSize = 24;
    ctl->gearDrive = &d->gameObject();
    ctl->gearReverse = &r->gameObject();
    ctl->gearDriveActive = &toD->gameObject();
    ctl->gearReverseActive = &toR->gameObject();

    // Steering: the buttons or the wheel, as the control-mode dialog decides; both hidden until then.
    GameObject* steer = rect(w, controls, "SteerButtons", {-478, -153}, {300, 150});
    bindPress(*iconButton(w, steer, "Left", {-75, 0}, {140, 140}, "icon.left", kGrey), ctl, "LeftButtonPressed",
              "LeftButtonReleased");
    bindPress(*iconButton(w, steer, "Right", {75, 0}, {140, 140}, "icon.right", kGrey), ctl, "RightButtonPressed",
              "RightButtonReleased");
    bottomLeft(steer);
    steer->setActive(false);
    ctl->steercontrols = steer;

    GameObject* wheelObj =
        panel(w, controls, "SteeringWheel", {-500, -103}, {250, 250}, {0.2f, 0.21f, 0.24f, 0.95f}, true);
    bottomLeft(wheelObj);
    wheelObj->getComponent<Image>()->sprite = "wheel";
    ui.wheel = wheelObj->addComponent<SteeringWheel>();
    ui.wheel->UI_Element = wheelObj->getComponent<Image>();
    wheelObj->setActive(false);
    ctl->steerWheelUI = wheelObj;
}

// Horn, radio, camera and the indicators; each indicator has a highlight shown while it blinks.
// The horn stands over the accelerator at the right edge; radio and camera over the steering at
// the left, on the far side of the road from the bays; the indicators in the top middle, above
// the band where the road ahead and its signals are seen.
void buildButtons(World& w, LevelUi& ui, CameraController* camera) {
    GameControler* ctl = ui.controller;
    GameObject* controls = ui.controls;

    const Vec2 small{96, kMinTouch};
    Button* horn = iconButton(w, controls, "Horn", {574, 30}, small, "icon.horn", kBlue);
    bottomRight(&horn->gameObject());
    bindPress(*horn, ctl, "HornBtnClick", "HornBtnOff");
    Button* radio = iconButton(w, controls, "Radio", {-580, 86}, small, "icon.radio", kBlue);
    bottomLeft(&radio->gameObject());
    radio->onClick.add(ctl, "radiobtn");
    Button* cam = iconButton(w, controls, "Camera", {-476, 86}, small, "icon.camera", kBlue);
    bottomLeft(&cam->gameObject());
    cam->onClick.add(camera, "CamBtnClick");
    cam->onPress.addSender(camera, "cambtnpressed");
    cam->onRelease.addSender(camera, "cambtnUnpressed");

    auto indicator = [&](const char* name, float x, const char* icon, const char* op) {
        Button* b = iconButton(w, controls, name, {x, 238}, small, icon, kGrey);
        anchor(&b->gameObject(), Anchor::Centre, Anchor::High);
        b->onClick.addSender(ctl, op);
        GameObject* on = panel(w, &b->gameObject(), "On", {0, -kMinTouch / 2 - 8}, {80, 12}, kHighlight);
        on->setActive(false);
        return on;
    };
    ctl->leftSignalActiveBtn = indicator("LeftIndicator", -108, "icon.left", "leftSignal");
    ctl->parkingSignalActiveBtn = indicator("Hazard", 0, "icon.hazard", "ParkingSignal");
    ctl->rightSignalActiveBtn = indicator("RightIndicator", 108, "icon.right", "rightSignal");
}

void buildHud(World& w, LevelUi& ui) {
    GameObject* c = ui.canvas;
    GameControler* ctl = ui.controller;

    Button* pause =
        iconButton(w, c, "Pause", {-kHalfWidth + 62, kHalfHeight - 56}, {96, kMinTouch}, "icon.pause", kGrey);
    topLeft(&pause->gameObject());
    pause->onClick.addSender(ctl, "PauseButtonClicked");

    GameObject* timeBox = topLeft(panel(w, c, "TimeBox", {-kHalfWidth + 234, kHalfHeight - 56}, {220, 70}, kDark));
    GameObject* time = label(w, timeBox, "Time", {0, 0}, {200, 60}, "04 : 59", 36, kWhite);
    ui.timer->time = time;

    GameObject* cashBox = topRight(panel(w, c, "CashBox", {kHalfWidth - 160, kHalfHeight - 56}, {280, 64}, kDark));
    label(w, cashBox, "Label", {-80, 0}, {100, 50}, "CASH", 24, kAccent);
    ui.cashText = label(w, cashBox, "cashtext", {50, 0}, {160, 50}, "0", 32)->getComponent<Text>();
    label(w, cashBox, "Dollar", {-130, 0}, {40, 50}, "$", 36, kGreen);

    // The stop logic shows the bar while it fills and hides it again.
    GameObject* bar = panel(w, c, "StopBar", {0, 125}, {420, 30}, kGreen);
    label(w, bar, "Text", {0, 0}, {400, 28}, "HOLD THE BAY", 20, kDark);
    ui.parkingBar = bar->getComponent<Image>();
    ui.parkingBar->setFillAmount(0);
    bar->setActive(false);

    // Under the indicators, over the road ahead it warns of.
    ui.turnAround = panel(w, c, "TurnArround", {0, 145}, {560, 80}, kRed);
    label(w, ui.turnAround, "Text", {0, 0}, {540, 70}, "WRONG WAY - TURN AROUND", 34);
    ui.turnAround->setActive(false);

    // At a stop the driving controls are gone; the door and the hurry buttons take their corner,
    // out of the door view's middle, where the passengers walk to the door.
    Button* door = button(w, c, "DoorButton", {470, -178}, {300, 100}, "", kAccent);
    bottomRight(&door->gameObject());
    panel(w, &door->gameObject(), "Icon", {-100, 0}, {70, 70}, kDark)->getComponent<Image>()->sprite = "icon.door";
    label(w, &door->gameObject(), "Text", {40, 0}, {190, 70}, "OPEN DOOR", 32, kDark);
    door->onClick.add(ctl, "BusDoor");
    door->gameObject().setActive(false);
    ui.doorButton = &door->gameObject();
    ctl->busdoorbtn = ui.doorButton;

    Button* fast = button(w, c, "SpeedUp", {490, -180}, {260, kMinTouch + 6}, "", kBlue);
    bottomRight(&fast->gameObject());
    panel(w, &fast->gameObject(), "Icon", {-90, 0}, {56, 56}, kDark)->getComponent<Image>()->sprite = "icon.speedup";
    label(w, &fast->gameObject(), "Text", {30, 0}, {180, 60}, "HOLD TO HURRY", 24, kDark);
    fast->onPress.add(ctl, "SpeedUpPassenger", Arg(kBoardingSpeedUp));
    fast->onRelease.add(ctl, "SpeedUpReleased", Arg(1.0f));
    fast->gameObject().setActive(false);
    ui.speedUpButton = &fast->gameObject();

    GameObject* dial =
        anchor(panel(w, ui.controls, "Speedometer", {-200, -150}, {150, 150}, kDark), Anchor::Centre, Anchor::Low);
    dial->getComponent<Image>()->sprite = "dial";
    // The needle turns one degree clockwise per km/h from its rest at the scale's 0, lower left;
    // the pivot holds that rest angle, the speedometer turns the needle under it.
    GameObject* pivot = rect(w, dial, "NeedlePivot", {0, 0}, {150, 150});
    pivot->setLocalEulerAngles({0, 0, 120});
    GameObject* needle = panel(w, pivot, "Needle", {0, 0}, {130, 130}, {0.95f, 0.3f, 0.2f, 1});
    needle->getComponent<Image>()->sprite = "needle";
    ui.needle = needle->getComponent<Image>();
    // In the gap at the foot of the scale, where the needle never passes.
    ui.speedText = label(w, dial, "Speed", {0, -38}, {70, 32}, "0", 28)->getComponent<Text>();
    label(w, dial, "Unit", {0, -62}, {50, 18}, "km/h", 14, kGrey);
}

// The corner minimap on its own canvas, the full map's close button on another: the map view
// hides the level interface and the minimap and shows only the close button.
void buildMap(World& w, LevelUi& ui, const LevelCameras& cameras) {
    GameObject* mini = canvas(w, "MiniMapCanvas");
    // Under the level interface, so every dialog covers it and takes the touches meant for it.
    mini->getComponent<Canvas>()->sortOrder = -1;
    // Below the cash panel, above the camera button, so it covers no control.
    GameObject* frame = topRight(panel(w, mini, "MiniMap", {kHalfWidth - 110, kHalfHeight - 180}, {180, 180}, kDark));
    ui.minimap = frame->addComponent<Minimap>();

    GameObject* mapUi = canvas(w, "MapCanvas");
    mapUi->getComponent<Canvas>()->sortOrder = 2;
    // The full map draws the city again from the map camera's place, with the route over it.
    const Camera* mapCam = cameras.mapCamera->getComponent<Camera>();
    // The whole city in the part of the screen above the banner, on a dark ground that hides the
    // map camera's own picture round it.
    constexpr float kBannerHeight = 100;
    GameObject* full = fill(panel(w, mapUi, "FullMap", {0, 0}, {2 * kHalfWidth, 2 * kHalfHeight}, kDark));
    GameObject* area =
        fill(rect(w, full, "Map", {0, kBannerHeight / 2}, {2 * kHalfWidth, 2 * kHalfHeight - kBannerHeight}));
    ui.fullMap = area->addComponent<Minimap>();
    ui.fullMap->fixedCentre = true;
    ui.fullMap->centre = cameras.mapCamera->position();
    ui.fullMap->rotateWithTarget = false;
    ui.fullMap->range = mapCam->orthographicSize;
    GameObject* legend = topLeft(panel(w, area, "Legend", {-kHalfWidth + 230, kHalfHeight - 50 - kBannerHeight / 2},
                                       {420, 60}, {0, 0, 0, 0.6f}));
    label(w, legend, "Text", {0, 0}, {400, 50}, "Yellow pin: next stop  -  blue arrow: your bus", 20, kWhite);
    full->setActive(false);
    Button* close = button(w, mapUi, "CloseMap", {kHalfWidth - 90, kHalfHeight - 56}, {140, kMinTouch}, "CLOSE", kRed);
    topRight(&close->gameObject());
    close->gameObject().setActive(false);

    GameObject* holder = w.createObject("MapManager");
    ui.map = holder->addComponent<MapManager>();
    ui.map->mapCamera = cameras.mapCamera;
    ui.map->MainCamera = cameras.mainCamera;
    ui.map->MiniMapCanvas = mini;
    ui.map->CancelBtn = &close->gameObject();
    ui.map->mainCanvas = ui.canvas;
    ui.map->fullMap = full;
    close->onClick.add(ui.map, "Cancle");
    // Touching the minimap opens the full map.
    Button* open = button(w, frame, "OpenMap", {0, 0}, {180, 180}, "", kClear);
    open->onClick.add(ui.map, "zoom");
    GameObject* badge = panel(w, &open->gameObject(), "MapBadge", {-66, -66}, {44, 44}, {0.05f, 0.06f, 0.08f, 0.85f});
    panel(w, badge, "Icon", {0, 0}, {34, 34}, kWhite)->getComponent<Image>()->sprite = "icon.map";
}

// Beside the readout, shown at the bay: the bay from above, front up and the kerb on the right,
// a lamp at each corner marker that is lit as the marker on the road is, and the bus drawn where
// it stands, turned as it stands.
void buildBayDiagram(World& w, GameObject* holder, GameObject* readout, RouteGuide* route) {
    auto* guide = holder->addComponent<BayGuide>();
    constexpr Color kBayPaint{0.98f, 0.85f, 0.15f, 1};
    constexpr float kAlong = 5.5f, kAcross = 8.0f;  // pixels per metre
    GameObject* diagram = panel(w, readout, "BayDiagram", {309, -40}, {54, 124}, {0.05f, 0.06f, 0.08f, 0.85f});
    // The bay's outline and the kerb beside it.
    const Vec2 bay{2 * kBayHalfWidth * kAcross, 2 * (kBayMarkerZ + 1.4f) * kAlong};
    panel(w, diagram, "Bay", {0, 0}, bay, kBayPaint);
    panel(w, diagram, "BayInside", {0, 0}, {bay.x - 4, bay.y - 4}, {0.18f, 0.19f, 0.22f, 1});
    panel(w, diagram, "Kerb", {(kBayHalfWidth + kBayKerbGap) * kAcross + 2, 0}, {3, 116}, {0.8f, 0.8f, 0.82f, 1});
    GameObject* bus = rect(w, diagram, "Bus", {0, 0}, {kBusWidth * kAcross, kBusLength * kAlong});
    panel(w, bus, "Body", {0, 0}, {kBusWidth * kAcross, kBusLength * kAlong}, {0.85f, 0.87f, 0.9f, 0.75f});
    panel(w, bus, "Windscreen", {0, kBusLength * kAlong * 0.5f - 4}, {kBusWidth * kAcross - 6, 4},
          {0.25f, 0.45f, 0.65f, 1});
    // In the markers' order: front on the lane side, front at the kerb, back at the kerb, back on
    // the lane side. Over the bus, so that a corner under it still shows.
    const float x = kBayMarkerX * kAcross, z = kBayMarkerZ * kAlong;
    const Vec2 at[4] = {{-x, z}, {x, z}, {x, -z}, {-x, -z}};
    for (int i = 0; i < 4; ++i)
        guide->corners.push_back(panel(w, diagram, ("Corner" + std::to_string(i + 1)).c_str(), at[i], {11, 11}, kRed));
    guide->busShape = bus;
    guide->alongScale = kAlong;
    guide->acrossScale = kAcross;
    // The drawn bus stays inside the view, its centre at most this far off the bay's.
    guide->alongRoom = 124 * 0.5f - kBusLength * kAlong * 0.5f - 2;
    guide->acrossRoom = 54 * 0.5f - kBusWidth * kAcross * 0.5f - 2;
    diagram->setActive(false);
    guide->diagram = diagram;
    route->bay = guide;
}

// The readout of the next stop in the top row between the timer and the cash, the arrow that
// points to it from the screen edge, and the beacon standing over its bay. The readout stays out
// of the band where the chase view shows the road ahead: the next junction and its signals are
// seen there.
void buildRouteGuide(World& w, LevelUi& ui) {
    GameObject* holder = w.createObject("RouteGuide");
    ui.route = holder->addComponent<RouteGuide>();
    GameObject* readout =
        anchor(panel(w, ui.canvas, "RoutePanel", {0, kHalfHeight - 48}, {560, 44}, {0.05f, 0.06f, 0.08f, 0.82f}),
               Anchor::Centre, Anchor::High);
    ui.route->label = label(w, readout, "Text", {0, 0}, {540, 40}, "", 26, kWhite)->getComponent<Text>();
    ui.route->panel = readout;
    readout->setActive(false);
    buildBayDiagram(w, holder, readout, ui.route);

    GameObject* arrow = panel(w, ui.canvas, "StopArrow", {0, 0}, {64, 64}, kAccent);
    arrow->getComponent<Image>()->sprite = "icon.arrow";
    arrow->setActive(false);
    ui.route->edgeArrow = arrow;

    // Lit, so it reads by night as well as by day, and tall enough to stand over the roofs.
    GameObject* beacon = w.createObject("StopBeacon");
    meshPart(w, beacon, "Column", MeshShape::Cylinder, {0.5f, 36, 0.5f}, {0, 22, 0}, {1, 0.78f, 0.1f, 1}, true);
    meshPart(w, beacon, "Ring", MeshShape::Cylinder, {3.2f, 0.4f, 3.2f}, {0, 40, 0}, {1, 0.78f, 0.1f, 1}, true);
    beacon->setActive(false);
    ui.route->beacon = beacon;
}

// The way out for a stuck bus: its button among the driving controls (so it goes with them at a
// stop), and the fade that covers the move, over everything else.
void buildBackOnRoad(World& w, LevelUi& ui) {
    ui.backOnRoad = w.createObject("BackOnRoad")->addComponent<BackOnRoad>();
    ui.backOnRoad->guide = ui.route;
    Button* b = button(w, ui.controls, "BackOnRoadButton", {70, -170}, {340, 90}, "Back on the road", kAccent);
    anchor(&b->gameObject(), Anchor::Centre, Anchor::Low);
    b->onClick.add(ui.backOnRoad, "BackOnTheRoad");
    b->gameObject().setActive(false);
    ui.backOnRoad->button = &b->gameObject();
    GameObject* fade = fill(panel(w, ui.canvas, "Fade", {0, 0}, {2 * kHalfWidth, 2 * kHalfHeight}, {0, 0, 0, 0}, true));
    fade->setActive(false);
    ui.backOnRoad->fade = fade->getComponent<Image>();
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
        sound->bumpSound = clips->get(ClipLibrary::kBump);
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
    ui.controls = fill(rect(w, ui.canvas, "Controls", {0, 0}, {2 * kHalfWidth, 2 * kHalfHeight}));
    ui.timer->controls = ui.controls;

    buildDriving(w, ui);
    buildButtons(w, ui, cameras.controller);
    buildHud(w, ui);
    // Before the dialogs, so they cover its readout.
    buildRouteGuide(w, ui);
    levelui::buildDialogs(w, ui);
    ui.route->hintPanel = ui.hintPanel;
    ui.route->hintText = ui.hintPanel->getComponentInChildren<Text>(true);
    buildMap(w, ui, cameras);
    ui.route->minimap = ui.minimap;
    ui.route->fullMap = ui.fullMap;
    buildBackOnRoad(w, ui);
    return ui;
}

void connectRouteGuide(const LevelUi& ui, const MapLayout& map, GameObject* stops) {
    RoadGraph& g = ui.route->graph;
    for (const MapNode& n : map.nodes) g.nodes.push_back(n.position);
    // Every road is two-way: a link each way.
    for (const MapRoad& r : map.roads) {
        g.links.push_back({r.a, r.b, r.length});
        g.links.push_back({r.b, r.a, r.length});
    }
    g.halfWidth = map.roadWidth * 0.5f;
    if (ui.backOnRoad) ui.backOnRoad->laneOffset = map.laneWidth * 0.5f;
    for (GameObject* s : stops->children()) ui.route->stops.push_back(s);
}

}  // namespace sl
