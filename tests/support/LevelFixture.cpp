#include "support/LevelFixture.h"

#include <memory>

#include "driving/CameraController.h"
#include "driving/GameControler.h"
#include "driving/SmoothFollow1.h"
#include "driving/SoundManager.h"
#include "driving/SteeringWheel.h"
#include "driving/VehicleInputAdapter.h"
#include "level/BusWorking.h"
#include "level/Constants.h"
#include "level/GameCompleteScript.h"
#include "level/LevelManager.h"
#include "level/PassengerController.h"
#include "level/PassengersPAthSettig.h"
#include "level/TimeerScript.h"
#include "level/VehicleManager.h"
#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioChannel.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/movers/WaypointMover.h"
#include "platform/movers/WaypointPath.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/EngineSound.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehiclePhysics.h"
#include "platform/prefs/Preferences.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRect.h"

namespace sl::test {

namespace {

GameObject* child(World& w, const std::string& name, GameObject* parent, bool active = true) {
    GameObject* o = w.createObject(name, parent);
    o->setActive(active);
    return o;
}

GameObject* uiChild(World& w, const std::string& name, GameObject* parent, bool active = true) {
    GameObject* o = child(w, name, parent, active);
    o->addComponent<UiRect>();
    return o;
}

Button* button(World& w, const std::string& name, GameObject* parent, bool active = true) {
    GameObject* o = uiChild(w, name, parent, active);
    o->addComponent<Image>();
    return o->addComponent<Button>();
}

void trigger(GameObject* o, Vec3 size, Vec3 center = {}) {
    auto* box = o->addComponent<BoxCollider>();
    box->size = size;
    box->center = center;
    box->isTrigger = true;
}

}  // namespace

LevelFixture::LevelFixture() {
    installServices(world);
    prefs = world.service<Preferences>();
    physics = world.service<PhysicsWorld>();
    if (!physics) physics = world.addService(std::make_unique<PhysicsWorld>(world));
    ads = world.service<SimulatedAdNetwork>();

    // Process-wide values as a fresh process has them.
    Constants::LevelOver = false;
    Constants::starttime = false;
    Constants::tiltcontrol = false;
    Constants::steercontrol = false;
    LevelManager::lastparking = nullptr;
    LevelManager::TotalsParking = 0;
    BusWorking::passengerSittingCount = 0;
    VehicleManager::vNo = 0;

    world.beginBuild();
    GameObject* ground = child(world, "Ground", nullptr);
    ground->setPosition({0, -0.5f, 0});
    ground->addComponent<BoxCollider>()->size = {600, 1, 600};
    water = child(world, "Water", nullptr);
    water->setTag("water");
    water->setPosition({0, 0, -200});
    trigger(water, {30, 4, 30});

    constants = child(world, "Constants", nullptr)->addComponent<Constants>();
    buildInterface();
    buildBuses();
    buildStops();
    world.endBuild();
}

LevelFixture::~LevelFixture() = default;

void LevelFixture::buildInterface() {
    canvas = child(world, "Canvas", nullptr);
    canvas->addComponent<Canvas>();

    controls = uiChild(world, "Controls", canvas);
    Button* brake = button(world, "Brake", controls);
    Button* fakeBrake = button(world, "FakeBrake", controls, false);
    Button* handBrake = button(world, "HandBrake", controls);
    GameObject* gears = uiChild(world, "Gears", controls);
    GameObject* gearDrive = uiChild(world, "Drive", gears);
    GameObject* gearReverse = uiChild(world, "Reverse", gears, false);
    GameObject* steerButtons = uiChild(world, "SteerButtons", controls, false);
    GameObject* wheel = uiChild(world, "SteeringWheel", controls, false);
    steeringWheel = wheel->addComponent<SteeringWheel>();
    steeringWheel->UI_Element = wheel->addComponent<Image>();

    GameObject* bar = uiChild(world, "ParkingBar", canvas, false);
    parkingBar = bar->addComponent<Image>();
    parkingBar->setFillAmount(0);
    Button* door = button(world, "DoorButton", canvas, false);
    doorButton = &door->gameObject();
    Button* speedUp = button(world, "SpeedUpButton", canvas, false);
    speedUpButton = &speedUp->gameObject();
    turnAround = uiChild(world, "TurnArround", canvas, false);
    cashText = uiChild(world, "Cash", canvas)->addComponent<Text>();
    timeText = uiChild(world, "Time", canvas)->addComponent<Text>();

    objectiveDialog = uiChild(world, "ObjectiveDialog", canvas, false);
    Button* objectiveOk = button(world, "Ok", objectiveDialog);
    controlDialog = uiChild(world, "ControlDialog", canvas, false);
    Button* tilt = button(world, "Tilt", controlDialog);
    Button* steering = button(world, "Steering", controlDialog);
    Button* buttons = button(world, "Buttons", controlDialog);
    pauseDialog = uiChild(world, "PauseDialog", canvas, false);
    levelCompleteDialog = uiChild(world, "LevelCompleteDialog", canvas, false);
    levelFailDialog = uiChild(world, "LevelFailDialog", canvas, false);
    timeUpDialog = uiChild(world, "TimeUpDialog", canvas, false);
    rateUsDialog = uiChild(world, "RateUsDialog", canvas, false);
    GameObject* leftOn = uiChild(world, "LeftOn", canvas, false);
    GameObject* rightOn = uiChild(world, "RightOn", canvas, false);
    GameObject* hazardOn = uiChild(world, "HazardOn", canvas, false);

    GameObject* cameraObject = child(world, "MainCamera", nullptr);
    cameraObject->addComponent<Camera>();
    follow = cameraObject->addComponent<SmoothFollow1>();
    camera = child(world, "CameraController", nullptr)->addComponent<CameraController>();
    camera->smooth = follow;

    GameObject* soundObject = child(world, "SoundManager", nullptr);
    sound = soundObject->addComponent<SoundManager>();
    sound->source1 = child(world, "Music", soundObject)->addComponent<AudioChannel>();
    sound->source2 = child(world, "Effects", soundObject)->addComponent<AudioChannel>();
    if (auto* clips = world.service<ClipLibrary>()) {
        sound->buttonclick = clips->get(ClipLibrary::kButtonClick);
        sound->HornSoundclip = clips->get(ClipLibrary::kHorn);
        sound->blinksound = clips->get(ClipLibrary::kIndicatorTick);
        sound->doorSound = clips->get(ClipLibrary::kDoorClose);
        sound->busdoorOpen = clips->get(ClipLibrary::kDoorOpen);
        sound->radiosounds = clips->radioStations();
    }

    result = child(world, "GameComplete", nullptr)->addComponent<GameCompleteScript>();
    result->LevelCompDialog = levelCompleteDialog;
    result->LevelFailDialog = levelFailDialog;
    result->TimeUpDialog = timeUpDialog;
    result->RateUsDialoge = rateUsDialog;

    timer = child(world, "Timer", nullptr)->addComponent<TimeerScript>();
    timer->time = &timeText->gameObject();
    timer->gamecond = result;
    timer->controls = controls;

    controller = canvas->addComponent<GameControler>();
    controller->originalBreak = &brake->gameObject();
    controller->fakeBreak = &fakeBrake->gameObject();
    controller->HandBreak = &handBrake->gameObject();
    controller->gearDrive = gearDrive;
    controller->gearReverse = gearReverse;
    controller->gearDriveActive = gearDrive;
    controller->gearReverseActive = gearReverse;
    controller->controldialoge = controlDialog;
    controller->steercontrols = steerButtons;
    controller->steerWheelUI = wheel;
    controller->sound = sound;
    controller->pauseDialoge = pauseDialog;
    controller->ObjectiveDialoge = objectiveDialog;
    controller->leftSignalActiveBtn = leftOn;
    controller->rightSignalActiveBtn = rightOn;
    controller->parkingSignalActiveBtn = hazardOn;
    controller->timersScript = timer;
    controller->rateUsDialoge = rateUsDialog;
    controller->busdoorbtn = doorButton;

    brake->onPress.add(controller, "BreakButtonPressed");
    brake->onRelease.add(controller, "BreakButtonReleased");
    door->onClick.add(controller, "BusDoor");
    speedUp->onPress.add(controller, "SpeedUpPassenger", Arg(3.0f));
    speedUp->onRelease.add(controller, "SpeedUpReleased", Arg(1.0f));
    objectiveOk->onClick.add(controller, "objectiveok");
    tilt->onClick.add(controller, "TiltControl");
    steering->onClick.add(controller, "SteeringControl");
    buttons->onClick.add(controller, "ButtonControl");

    minimap = uiChild(world, "Minimap", canvas)->addComponent<Minimap>();
}

void LevelFixture::buildBuses() {
    GameObject* holder = child(world, "Buses", nullptr);
    vehicleManager = holder->addComponent<VehicleManager>();
    vehicleManager->campos = camera;
    vehicleManager->controls = controller;
    vehicleManager->miniMap = minimap;
    for (int i = 0; i < kBuses; ++i) buses.push_back(buildBus(i));
}

GameObject* LevelFixture::buildBus(int index) {
    GameObject* b = child(world, "Bus" + std::to_string(index), &vehicleManager->gameObject(), false);
    b->setPosition({-40.0f - 15.0f * float(index), 0, -60});
    auto* body = b->addComponent<BoxCollider>();
    body->size = {2.5f, 2.6f, 11.5f};
    body->center = {0, 1.9f, 0};
    b->addComponent<Rigidbody>()->canSleep = false;
    b->addComponent<VehiclePhysics>();
    b->addComponent<EngineSound>();
    b->addComponent<VehicleInputAdapter>()->steerWheel = steeringWheel;

    child(world, "Audio", b)->addComponent<AudioChannel>();
    GameObject* cams = child(world, "campos", b);
    const Vec3 camPlaces[6] = {{0, 4, -12}, {0, 2.6f, 4.5f}, {-6, 4, 0}, {6, 4, 0}, {0, 8, -14}, {5, 3, 4}};
    for (int i = 0; i < 6; ++i) {
        GameObject* c = child(world, "cam" + std::to_string(i), cams, i != 1);
        c->setLocalPosition(camPlaces[i]);
        if (i == 1) c->addComponent<Camera>()->depth = 1;
    }
    child(world, "backlights", b, false);
    GameObject* signals = child(world, "carsignals", b, false);
    child(world, "right", signals, false);
    child(world, "left", signals, false);
    child(world, "passengers", b);
    GameObject* doors = child(world, "doors", b);
    for (const char* leafName : {"front", "rear"}) {
        auto* anim = child(world, leafName, doors)->addComponent<Animator>();
        anim->addParameter("dooropen");
        anim->addParameter("doorclose", true);
    }

    auto* bw = b->addComponent<BusWorking>();
    bw->camcontrol = camera;
    bw->doors = doors;
    bw->parkingbar = parkingBar;
    bw->vehicleControls = controls;
    bw->busdoorbtn = doorButton;
    bw->speedUpPassengerBtn = speedUpButton;
    bw->gamecond = result;
    bw->TurnArround = turnAround;
    bw->controller = controller;
    bw->sound = sound;
    return b;
}

void LevelFixture::buildStops() {
    stopContainer = child(world, "Parkings", nullptr);
    levelManager = child(world, "LevelManager", nullptr)->addComponent<LevelManager>();
    levelManager->objectivedialoge = objectiveDialog;
    levelManager->parkingpos = stopContainer;
    levelManager->cashtext = cashText;
    for (int i = 0; i < kCandidateStops; ++i)
        candidateStops.push_back(buildStop(i, {60.0f * float(i), 0, 40.0f * float(i)}));
}

GameObject* LevelFixture::buildStop(int index, Vec3 pos) {
    GameObject* stop = child(world, "Stop" + std::to_string(index), stopContainer, false);
    stop->setPosition(pos);
    GameObject* gateObject = child(world, "gate", stop);
    gateObject->setTag("checkdirection");
    trigger(gateObject, {8, 4, 26}, {0, 2, -5});
    GameObject* bay = child(world, "bay", stop);
    const Vec3 corners[4] = {{-1, 1, 5}, {1, 1, 5}, {1, 1, -5}, {-1, 1, -5}};
    for (int i = 0; i < 4; ++i) {
        GameObject* m = child(world, "marker" + std::to_string(i + 1), bay);
        m->setTag("park" + std::to_string(i + 1));
        m->setLocalPosition(corners[i]);
        trigger(m, {0.6f, 2, 0.6f});
    }
    child(world, "dropoff", stop)->setLocalPosition({7, 0, 0});
    GameObject* groups = child(world, "passengers", stop);
    child(world, "paths", stop);
    buildGroup(groups, 0, 3);
    buildGroup(groups, 1, 4);
    stop->addComponent<PassengersPAthSettig>();
    (void)index;
    return stop;
}

void LevelFixture::buildGroup(GameObject* groups, int busIndex, int count) {
    GameObject* g = child(world, "bus" + std::to_string(busIndex), groups, false);
    (void)g;
    for (int k = 0; k < count; ++k) addFigure(groups->parent(), busIndex);
}

// A figure waits beside the bay, k places down the queue, and has its own path: its place, the
// door outside, the door inside (where it enters the bus's volume), its seat (SitNow). Walking out
// it ends at its place (StopAndTurnArround).
PassengerController* LevelFixture::addFigure(GameObject* stop, int busIndex) {
    GameObject* g = group(stop, busIndex);
    const int k = int(g->childCount());
    const std::string name = stop->name() + "_figure" + std::to_string(busIndex) + "_" + std::to_string(k);
    GameObject* f = child(world, name, g);
    f->setTag("passenger");
    const Vec3 place{4.0f + 0.8f * float(k), 0, -1.0f - 1.0f * float(k)};
    f->setLocalPosition(place);
    auto* capsule = f->addComponent<CapsuleCollider>();
    capsule->isTrigger = true;
    capsule->radius = 0.3f;
    capsule->height = 1.7f;
    capsule->center = {0, 0.85f, 0};
    auto* anim = f->addComponent<Animator>();
    for (const char* flag : {"isidle", "iswalk", "issit", "isstand"}) anim->addParameter(flag);
    auto* figure = f->addComponent<PassengerController>();
    figure->idle = true;

    GameObject* path = child(world, name + "_path", stop->find("paths"));
    auto* wp = path->addComponent<WaypointPath>();
    const Vec3 points[4] = {place, {2.8f, 0, 3.5f}, {0.6f, 0, 3.5f}, {-0.6f, 0, 2.0f - 1.2f * float(k)}};
    for (const Vec3& p : points) {
        GameObject* w = child(world, "wp", path);
        w->setLocalPosition(p);
        wp->waypoints.push_back(w);
    }
    auto* mover = f->addComponent<WaypointMover>();
    mover->path = wp;
    mover->speed = 3;
    wp->events(0).add(figure, "StopAndTurnArround");
    wp->events(3).add(figure, "SitNow");
    return figure;
}

void LevelFixture::start() { frame(); }

bool LevelFixture::runUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        frame();
    }
    return done();
}

GameObject* LevelFixture::bus() const { return vehicleManager->selectedVehicle.get(); }

BusWorking* LevelFixture::busWorking() const { return bus()->getComponent<BusWorking>(); }

void LevelFixture::placeBus(Vec3 pos, float yawDeg) {
    GameObject* b = bus();
    b->setPosition(pos);
    b->setRotation(Quat::euler(0, yawDeg, 0));
    if (auto* body = b->getComponent<Rigidbody>()) {
        body->setVelocity({});
        body->setAngularVelocity({});
    }
}

void LevelFixture::placeBusAtStop(GameObject* stop, float along, float yawDeg) {
    const Vec3 pos = stop->position() + stop->forward() * along;
    placeBus(pos, stop->eulerAngles().y + yawDeg);
}

void LevelFixture::driveIntoBay(GameObject* stop) {
    placeBusAtStop(stop, -12);
    frame();
    placeBusAtStop(stop, 0);
    frame();
}

void LevelFixture::leaveStop(GameObject* stop) {
    placeBusAtStop(stop, -40);
    frame();
}

std::vector<GameObject*> LevelFixture::drawnStops() const {
    std::vector<GameObject*> out;
    for (GameObject* s : candidateStops)
        if (s->activeSelf() && s->parent() != stopContainer && s != LevelManager::lastparking.get()) out.push_back(s);
    for (GameObject* s : candidateStops)
        if (s == LevelManager::lastparking.get()) out.push_back(s);
    return out;
}

GameObject* LevelFixture::group(GameObject* stop, int busIndex) const {
    return stop->find("passengers")->child(size_t(busIndex));
}

std::vector<PassengerController*> LevelFixture::figures(GameObject* stop, int busIndex) const {
    std::vector<PassengerController*> out;
    for (GameObject* f : group(stop, busIndex)->children())
        if (auto* p = f->getComponent<PassengerController>()) out.push_back(p);
    return out;
}

void LevelFixture::hold(GameObject* b) { b->getComponent<Button>()->press(); }

void LevelFixture::release(GameObject* b) { b->getComponent<Button>()->release(); }

void LevelFixture::press(GameObject* b) {
    auto* btn = b->getComponent<Button>();
    btn->press();
    btn->release();
    btn->click();
}

}  // namespace sl::test
