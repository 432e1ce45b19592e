/*
 * Builds a whole level scene in the fixture's constructor and gives tests the moves to play it:
 * run frames, place the bus, work the buttons, find stops and figures. Construction goes
 * interface, buses, stops, since the buses are wired to pointers that the interface step stores.
 * The placing helpers only change the bus's transform and speed; gates and markers react in a
 * following frame, so the compound moves run one themselves. bus() and drawnStops() read what the
 * level's own components have chosen, so they depend on the set-up frame having run.
 */
#include "support/LevelFixture.h"

#include <memory>

#include "content/BusCatalogue.h"
#include "content/BusPrefab.h"
#include "content/LevelUi.h"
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
#include "platform/ui/Image.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/Text.h"
#include "support/FieldWiring.h"

namespace sl::test {

namespace {

GameObject* child(World& w, const std::string& name, GameObject* parent, bool active = true) {
    GameObject* o = w.createObject(name, parent);
    o->setActive(active);
    return o;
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
    // Adds a physics world only when installServices has not registered one, so the scene never
    // holds a second beside the first.
    if (!physics) physics = world.addService(std::make_unique<PhysicsWorld>(world));
    ads = world.service<SimulatedAdNetwork>();

    // Process-wide values as a fresh process has them.
    Constants::LevelOver = false;
    // These are static and outlive a fixture. Without the reset, counts and control choices from
    // the previous test would leak into this one, and lastparking would still refer to a stop of a
    // world that is gone.
    Constants::starttime = false;
    Constants::tiltcontrol = false;
    Constants::steercontrol = false;
    LevelManager::lastparking = nullptr;
    LevelManager::TotalsParking = 0;
    BusWorking::passengerSittingCount = 0;
    VehicleManager::vNo = 0;

    world.beginBuild();
    GameObject* ground = child(world, "Ground", nullptr);
    // The box is 1 thick and centred at -0.5, so its top lies at y = 0, the height at which buses
    // and stops are placed. It reaches 300 each way, well past the farthest stop at (120, 0, 80).
    ground->setPosition({0, -0.5f, 0});
    ground->addComponent<BoxCollider>()->size = {600, 1, 600};
    water = child(world, "Water", nullptr);
    water->setTag("water");
    // The trigger covers z -215 to -185, far from the buses' starting row at z = -60 and from the
    // stops, so a bus meets the water only when a test puts it there.
    water->setPosition({0, 0, -200});
    trigger(water, {30, 4, 30});

    constants = child(world, "Constants", nullptr)->addComponent<Constants>();
    buildInterface();
    buildBuses();
    buildStops();
    world.endBuild();
}

LevelFixture::~LevelFixture() = default;

// The level's own interface, cameras and sound, as the level scene builds them.
void LevelFixture::buildInterface() {
    // Cameras and sound come first because buildLevelUi takes both.
    const LevelCameras cams = buildLevelCameras(world);
    sound = buildLevelSound(world);
    // Kept as a member rather than a local because buildBus() later passes its address in the
    // wiring.
    ui_ = buildLevelUi(world, *sound, cams);
    const LevelUi& ui = ui_;
    canvas = ui.canvas;
    controller = ui.controller;
    timer = ui.timer;
    result = ui.result;
    controls = ui.controls;
    parkingBar = ui.parkingBar;
    doorButton = ui.doorButton;
    speedUpButton = ui.speedUpButton;
    turnAround = ui.turnAround;
    objectiveDialog = ui.objectiveDialog;
    cashText = ui.cashText;
    steeringWheel = ui.wheel;
    minimap = ui.minimap;
    timeText = timer->time->getComponent<Text>();
    // The dialogs are taken from the references that the controller and result components hold, so
    // a test looks at the very objects those components refer to.
    controlDialog = controller->controldialoge.get();
    pauseDialog = controller->pauseDialoge.get();
    rateUsDialog = controller->rateUsDialoge.get();
    levelCompleteDialog = result->LevelCompDialog.get();
    levelFailDialog = result->LevelFailDialog.get();
    timeUpDialog = result->TimeUpDialog.get();
    camera = cams.controller;
    follow = cams.mainCamera->getComponent<SmoothFollow1>();
}

// The manager must exist before the loop: buildBus() uses its object as the parent of each bus.
void LevelFixture::buildBuses() {
    GameObject* holder = child(world, "Buses", nullptr);
    vehicleManager = holder->addComponent<VehicleManager>();
    wire(*vehicleManager, "campos", camera);
    wire(*vehicleManager, "controls", controller);
    wire(*vehicleManager, "miniMap", minimap);
    for (int i = 0; i < kBuses; ++i) buses.push_back(buildBus(i));
}

// The level's own bus prefab, wired to the fixture's interface.
GameObject* LevelFixture::buildBus(int index) {
    BusWiring wiring;
    wiring.ui = &ui_;
    wiring.camera = camera;
    wiring.sound = sound;
    // The sl:: qualifier is needed, since a plain buildBus would find this member function instead
    // of the content builder.
    GameObject* b = sl::buildBus(world, &vehicleManager->gameObject(), index, buses::kBuses[size_t(index)], wiring);
    // Bus 0 stands at x = -40 and bus 1 at x = -55, so they start 15 m apart and clear of the
    // stops.
    b->setPosition({-40.0f - 15.0f * float(index), 0, -60});
    return b;
}

// Candidate stops land at (0, 0, 0), (60, 0, 40) and (120, 0, 80), far enough apart that a bus at
// one bay is outside the gates of the others.
void LevelFixture::buildStops() {
    stopContainer = child(world, "Parkings", nullptr);
    levelManager = child(world, "LevelManager", nullptr)->addComponent<LevelManager>();
    wire(*levelManager, "objectivedialoge", objectiveDialog);
    wire(*levelManager, "parkingpos", stopContainer);
    wire(*levelManager, "cashtext", cashText);
    for (int i = 0; i < kCandidateStops; ++i)
        candidateStops.push_back(buildStop(i, {60.0f * float(i), 0, 40.0f * float(i)}));
}

// Creation order is part of the contract: gate() and marker() use child indices 0 and 1. The
// "passengers" and "paths" objects are found by name, and both must exist before buildGroup() adds
// figures. The stop starts inactive, which is how drawnStops() can tell it from one that has been
// drawn.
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
        // Tags count from 1 while marker() counts from 0, so marker(stop, 0) is the one tagged
        // "park1".
        m->setTag("park" + std::to_string(i + 1));
        m->setLocalPosition(corners[i]);
        trigger(m, {0.6f, 2, 0.6f});
    }
    child(world, "dropoff", stop)->setLocalPosition({7, 0, 0});
    GameObject* groups = child(world, "passengers", stop);
    child(world, "paths", stop);
    // group() picks a group by child index, not by name, so the group for bus 0 has to be created
    // before the one for bus 1.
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
    // Counted before the new figure is created, so k is that figure's own index and its place at
    // the end of the queue.
    const int k = int(g->childCount());
    const std::string name = stop->name() + "_figure" + std::to_string(busIndex) + "_" + std::to_string(k);
    GameObject* f = child(world, name, g);
    f->setTag("passenger");
    // For k = 2 this gives (5.6, 0, -3), and the seat below is (-0.6, 0, -0.4). The group and the
    // path object both stay at the stop's origin, so the same numbers mean the same spot for the
    // figure and its waypoints.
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
    setField(*figure, "idle", "True");

    GameObject* path = child(world, name + "_path", stop->find("paths"));
    auto* wp = path->addComponent<WaypointPath>();
    const Vec3 points[4] = {place, {2.8f, 0, 3.5f}, {0.6f, 0, 3.5f}, {-0.6f, 0, 2.0f - 1.2f * float(k)}};
    for (const Vec3& p : points) {
        GameObject* w = child(world, "wp", path);
        w->setLocalPosition(p);
        // Each call appends one element, so the loop order is the walking order, and the events on
        // indices 0 and 3 below fall on the place and the seat.
        wire(*wp, "waypoints", w);
    }
    auto* mover = f->addComponent<WaypointMover>();
    wire(*mover, "path", wp);
    setField(*mover, "speed", "3");
    wp->events(0).add(figure, "StopAndTurnArround");
    wp->events(3).add(figure, "SitNow");
    return figure;
}

void LevelFixture::start() { frame(); }

// The condition is tested before each frame and once more after the last, so one that already
// holds costs no frame and one that comes true in the final frame still counts. The default limit
// of 3000 frames is 60 s of game time at time scale 1.
bool LevelFixture::runUntil(const std::function<bool()>& done, int limit) {
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        frame();
    }
    return done();
}

GameObject* LevelFixture::bus() const { return vehicleManager->selectedVehicle.get(); }

// Needs a selected vehicle, since bus() is dereferenced without a check.
BusWorking* LevelFixture::busWorking() const { return bus()->getComponent<BusWorking>(); }

void LevelFixture::placeBus(Vec3 pos, float yawDeg) {
    GameObject* b = bus();
    b->setPosition(pos);
    b->setRotation(Quat::euler(0, yawDeg, 0));
    if (auto* body = b->getComponent<Rigidbody>()) {
        // Without this the speed from before the move would carry the bus away from its new place
        // in the next physics step.
        body->setVelocity({});
        body->setAngularVelocity({});
    }
}

// Works along the stop's own heading, so it holds for a turned stop too. For the unturned stop at
// (60, 0, 40), an along of -12 gives (60, 0, 28).
void LevelFixture::placeBusAtStop(GameObject* stop, float along, float yawDeg) {
    const Vec3 pos = stop->position() + stop->forward() * along;
    placeBus(pos, stop->eulerAngles().y + yawDeg);
}

void LevelFixture::driveIntoBay(GameObject* stop) {
    placeBusAtStop(stop, -12);
    // Both placements are jumps, so without this frame physics would never see the bus inside the
    // gate alone.
    frame();
    placeBusAtStop(stop, 0);
    frame();
}

void LevelFixture::leaveStop(GameObject* stop) {
    // The gate ends at z = -18 in the stop's space, which leaves 22 m between it and the bus's
    // origin.
    placeBusAtStop(stop, -40);
    frame();
}

// The first pass yields drawn stops in candidate order, leaving out lastparking; the second
// appends it, so it comes last whatever its index. With no lastparking the second pass adds
// nothing.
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
