// Build index 100, "FlatTest": a bus on a flat ground two kilometres across with the level's driving controls
// and nothing else, so the driving feel can be tried and scripted without a city, traffic or a
// level run around it. Not reached from the game's menus; `--scene` with its build index starts in it.
//
// The level controller's dialogs and the level timer are there only as the controller's
// references need them: all hidden, and no steering mode is chosen, so the countdown never runs
// and the pedals and steering buttons answer from the first frame.

#include "content/FrontendUi.h"
#include "driving/GameControler.h"
#include "driving/SoundManager.h"
#include "driving/SteeringWheel.h"
#include "driving/VehicleInputAdapter.h"
#include "level/GameCompleteScript.h"
#include "level/SceneIndex.h"
#include "level/TimeerScript.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/EngineSound.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehiclePhysics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/SceneLighting.h"

namespace {

using namespace sl;
using namespace sl::frontui;

constexpr float kGroundSize = 2000;
constexpr Color kPedal{0.3f, 0.32f, 0.36f, 0.95f};

GameObject* shape(World& w, GameObject* parent, const char* name, Vec3 at, Vec3 size, MeshColor colour,
                  bool emissive = false) {
    GameObject* o = w.createObject(name, parent);
    o->setLocalPosition(at);
    auto* mesh = o->addComponent<MeshRenderer>();
    mesh->size = size;
    mesh->color = colour;
    mesh->emissive = emissive;
    return o;
}

void buildGround(World& w) {
    w.createObject("Light")->addComponent<SceneLighting>();
    GameObject* ground =
        shape(w, nullptr, "Ground", {0, -0.5f, 0}, {kGroundSize, 1, kGroundSize}, {0.42f, 0.44f, 0.42f, 1});
    ground->addComponent<BoxCollider>()->size = {kGroundSize, 1, kGroundSize};
    ground->getComponent<MeshRenderer>()->castShadows = false;
    // Stripes every 10 m along the bus's path show that it moves.
    for (int i = -10; i <= 10; ++i) {
        GameObject* s = shape(w, ground, "Stripe", {0, 0.51f, 10.0f * float(i)}, {0.3f, 0.02f, 3}, {1, 1, 1, 1});
        s->getComponent<MeshRenderer>()->castShadows = false;
    }
}

// The lamp groups the level controller switches: brake lamps, and the indicators with the right
// side as child 0 and the left as child 1.
void buildLamps(World& w, GameObject* bus) {
    GameObject* back = w.createObject("backlights", bus);
    shape(w, back, "lampL", {-0.9f, 1.0f, -5.78f}, {0.3f, 0.2f, 0.05f}, {1, 0.1f, 0.1f, 1}, true);
    shape(w, back, "lampR", {0.9f, 1.0f, -5.78f}, {0.3f, 0.2f, 0.05f}, {1, 0.1f, 0.1f, 1}, true);
    back->setActive(false);

    GameObject* signals = w.createObject("carsignals", bus);
    const MeshColor amber{1, 0.6f, 0.05f, 1};
    GameObject* right = w.createObject("right", signals);
    shape(w, right, "front", {1.2f, 1.0f, 5.78f}, {0.15f, 0.15f, 0.05f}, amber, true);
    shape(w, right, "rear", {1.2f, 1.0f, -5.78f}, {0.15f, 0.15f, 0.05f}, amber, true);
    GameObject* left = w.createObject("left", signals);
    shape(w, left, "front", {-1.2f, 1.0f, 5.78f}, {0.15f, 0.15f, 0.05f}, amber, true);
    shape(w, left, "rear", {-1.2f, 1.0f, -5.78f}, {0.15f, 0.15f, 0.05f}, amber, true);
    right->setActive(false);
    left->setActive(false);
    signals->setActive(false);
}

GameObject* buildBus(World& w) {
    GameObject* bus = w.createObject("Bus");
    bus->setTag("Player");
    auto* shell = bus->addComponent<BoxCollider>();
    shell->size = {2.5f, 2.6f, 11.5f};
    shell->center = {0, 1.9f, 0};
    bus->addComponent<Rigidbody>()->canSleep = false;
    bus->addComponent<VehiclePhysics>();
    bus->addComponent<EngineSound>();
    bus->addComponent<VehicleInputAdapter>();

    shape(w, bus, "Body", {0, 1.9f, 0}, {2.5f, 2.6f, 11.5f}, {0.95f, 0.75f, 0.1f, 1});
    shape(w, bus, "Windscreen", {0, 2.4f, 5.76f}, {2.3f, 1.2f, 0.05f}, {0.2f, 0.3f, 0.4f, 1});
    for (float z : {3.3f, -2.7f})
        for (float x : {-1.05f, 1.05f}) {
            GameObject* wheelMesh = shape(w, bus, "Wheel", {x, 0.5f, z}, {1, 0.35f, 1}, {0.08f, 0.08f, 0.08f, 1});
            wheelMesh->getComponent<MeshRenderer>()->shape = MeshShape::Cylinder;
            wheelMesh->setLocalEulerAngles({0, 0, 90});
        }
    buildLamps(w, bus);

    GameObject* view = w.createObject("Camera", bus);
    view->setLocalPosition({0, 5, -16});
    view->setLocalEulerAngles({12, 0, 0});
    view->addComponent<Camera>();
    return bus;
}

SoundManager* buildSound(World& w) {
    SoundManager* sound = soundManager(w);
    if (auto* clips = w.service<ClipLibrary>()) {
        sound->HornSoundclip = clips->get(ClipLibrary::kHorn);
        sound->blinksound = clips->get(ClipLibrary::kIndicatorTick);
        sound->doorSound = clips->get(ClipLibrary::kDoorClose);
        sound->busdoorOpen = clips->get(ClipLibrary::kDoorOpen);
    }
    return sound;
}

// The shared button builder sizes captions by height; tall pedals want a caption that fits across.
Button* control(World& w, GameObject* parent, const char* name, Vec2 at, Vec2 size, const char* caption, Color colour) {
    Button* b = button(w, parent, name, at, size, caption, colour);
    if (GameObject* text = b->gameObject().find("Text")) text->getComponent<Text>()->fontSize = 28;
    return b;
}

// Held controls: the operations take no sender.
GameObject* pedal(World& w, GameObject* parent, const char* name, Vec2 at, Vec2 size, const char* caption, Color colour,
                  GameControler* ctl, const char* pressOp, const char* releaseOp) {
    Button* b = control(w, parent, name, at, size, caption, colour);
    b->onPress.add(ctl, pressOp);
    b->onRelease.add(ctl, releaseOp);
    return &b->gameObject();
}

GameObject* pressButton(World& w, GameObject* parent, const char* name, Vec2 at, Vec2 size, const char* caption,
                        Color colour, GameControler* ctl, const char* pressOp, const char* releaseOp) {
    Button* b = control(w, parent, name, at, size, caption, colour);
    bindPress(*b, ctl, pressOp, releaseOp);
    return &b->gameObject();
}

// Pedals and brakes at the lower right, steering at the lower left, as on a phone held in both
// hands.
void buildDrivingControls(World& w, GameObject* controls, GameControler* ctl) {
    pedal(w, controls, "Accelerator", {570, -250}, {110, 190}, "GO", kPedal, ctl, "RaceButtonPressed",
          "RaceButtonReleased");
    pedal(w, controls, "Reverse", {440, -265}, {110, 160}, "REV", kPedal, ctl, "ReverseButtonPressed",
          "ReverseButtonReleased");
    ctl->originalBreak = pedal(w, controls, "Brake", {310, -280}, {110, 110}, "BRAKE", kRed, ctl, "BreakButtonPressed",
                               "BreakButtonReleased");
    ctl->fakeBreak = pedal(w, controls, "TiltBrake", {310, -280}, {110, 110}, "BRAKE", kRed, ctl, "BreakButtonPressed",
                           "BreakButtonReleased");
    ctl->fakeBreak->setActive(false);
    ctl->HandBreak = pedal(w, controls, "HandBrake", {570, -60}, {110, 80}, "P", kRed, ctl, "BreakButtonPressed",
                           "BreakButtonReleased");

    // The manual gearbox: the visible one of D and R is the gear selected.
    GameObject* gears = rect(w, controls, "Gears", {440, -80}, {100, 160});
    ctl->gearDrive =
        pressButton(w, gears, "DriveGear", {0, 35}, {90, 80}, "D", kGreen, ctl, "DriveGearPress", "ButtonReleased");
    ctl->gearReverse =
        pressButton(w, gears, "ReverseGear", {0, 35}, {90, 80}, "R", kRed, ctl, "ReverseGearPress", "ButtonReleased");
    ctl->gearReverse->setActive(false);
    ctl->gearDriveActive = pressButton(w, gears, "ShiftToDrive", {0, -45}, {90, 60}, "to D", kGrey, ctl,
                                       "DriveGearActivePress", "ButtonReleased");
    ctl->gearDriveActive->setActive(false);
    ctl->gearReverseActive = pressButton(w, gears, "ShiftToReverse", {0, -45}, {90, 60}, "to R", kGrey, ctl,
                                         "ReverseActivePress", "ButtonReleased");

    GameObject* steer = rect(w, controls, "SteerButtons", {-470, -250}, {300, 160});
    pressButton(w, steer, "Left", {-75, 0}, {140, 150}, "<", kPedal, ctl, "LeftButtonPressed", "LeftButtonReleased");
    pressButton(w, steer, "Right", {75, 0}, {140, 150}, ">", kPedal, ctl, "RightButtonPressed", "RightButtonReleased");
    ctl->steercontrols = steer;
}

SteeringWheel* buildWheel(World& w, GameObject* controls, GameControler* ctl) {
    GameObject* wheelObj = panel(w, controls, "SteeringWheel", {-470, -200}, {260, 260}, kGrey, true);
    auto* wheel = wheelObj->addComponent<SteeringWheel>();
    wheel->UI_Element = wheelObj->getComponent<Image>();
    wheelObj->setActive(false);
    ctl->steerWheelUI = wheelObj;
    return wheel;
}

GameObject* hiddenDialog(World& w, GameObject* parent, const char* name) {
    GameObject* box = nullptr;
    return dialog(w, parent, name, {500, 300}, name, &box);
}

GameObject* indicatorLight(World& w, GameObject* parent, const char* name, Vec2 at) {
    GameObject* o = panel(w, parent, name, at, {60, 40}, kGreen);
    o->setActive(false);
    return o;
}

void buildInterface(World& w, GameObject* bus, SteeringWheel*& wheel) {
    GameObject* ui = canvas(w, "Canvas");
    auto* ctl = ui->addComponent<GameControler>();
    ctl->sound = buildSound(w);

    GameObject* controls = rect(w, ui, "Controls", {0, 0}, {2 * kHalfWidth, 2 * kHalfHeight});
    buildDrivingControls(w, controls, ctl);
    wheel = buildWheel(w, controls, ctl);

    GameObject* top = rect(w, ui, "TopBar", {0, kHalfHeight - 40}, {2 * kHalfWidth, 80});
    ctl->leftSignalActiveBtn = indicatorLight(w, top, "LeftOn", {-120, 0});
    ctl->rightSignalActiveBtn = indicatorLight(w, top, "RightOn", {120, 0});
    ctl->parkingSignalActiveBtn = indicatorLight(w, top, "HazardOn", {0, 0});
    Button* door = control(w, top, "Door", {kHalfWidth - 80, 0}, {120, 60}, "DOOR", kBlue);
    door->onClick.add(ctl, "BusDoor");
    // Shown only at a stop, and there is none here.
    door->gameObject().setActive(false);
    ctl->busdoorbtn = &door->gameObject();
    GameObject* clock = label(w, top, "Time", {-kHalfWidth + 120, 0}, {200, 60}, "05 : 00", 32);

    ctl->controldialoge = hiddenDialog(w, ui, "ControlDialog");
    ctl->pauseDialoge = hiddenDialog(w, ui, "PauseDialog");
    ctl->ObjectiveDialoge = hiddenDialog(w, ui, "ObjectiveDialog");
    ctl->rateUsDialoge = hiddenDialog(w, ui, "RateUsDialog");

    auto* result = w.createObject("GameComplete", ui)->addComponent<GameCompleteScript>();
    result->LevelCompDialog = hiddenDialog(w, ui, "LevelComplete");
    result->LevelFailDialog = hiddenDialog(w, ui, "LevelFailed");
    result->TimeUpDialog = hiddenDialog(w, ui, "TimeUp");
    result->RateUsDialoge = ctl->rateUsDialoge;

    auto* timer = w.createObject("Timer", ui)->addComponent<TimeerScript>();
    timer->time = clock;
    timer->gamecond = result;
    timer->controls = controls;
    ctl->timersScript = timer;

    ctl->setDefaultControls(bus);
}

void buildFlatTest(World& w) {
    buildGround(w);
    // The interface hooks itself to the bus, and the bus's adapter reads the interface's wheel.
    GameObject* bus = buildBus(w);
    SteeringWheel* wheel = nullptr;
    buildInterface(w, bus, wheel);
    bus->getComponent<VehicleInputAdapter>()->steerWheel = wheel;
}

[[maybe_unused]] const bool registered = [] {
    SceneRegistry::add(kFlatTestScene, "FlatTest", &buildFlatTest);
    return true;
}();

}  // namespace
