#include "content/BusPrefab.h"

#include <string>

#include "content/LevelUi.h"
#include "content/MeshParts.h"
#include "driving/CameraController.h"
#include "driving/CameraLens.h"
#include "driving/GameControler.h"
#include "driving/SoundManager.h"
#include "driving/SpeedoMeterWorking.h"
#include "driving/SteeringWheel.h"
#include "driving/VehicleInputAdapter.h"
#include "level/BusWorking.h"
#include "level/GameCompleteScript.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioChannel.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/EngineSound.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehiclePhysics.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/PointLight.h"
#include "traffic/checkSignalForPlayer.h"

namespace sl {

namespace {

constexpr MeshColor kGlass{0.14f, 0.18f, 0.24f, 1};
constexpr MeshColor kLitGlass{0.95f, 0.88f, 0.6f, 1};
constexpr MeshColor kTyre{0.07f, 0.07f, 0.07f, 1};
constexpr MeshColor kBrake{0.95f, 0.08f, 0.05f, 1};
constexpr MeshColor kAmber{1.0f, 0.6f, 0.05f, 1};
constexpr MeshColor kHeadlamp{1.0f, 0.97f, 0.85f, 1};
constexpr MeshColor kSeat{0.25f, 0.3f, 0.45f, 1};

constexpr float kHalfLength = kBusLength * 0.5f;
constexpr float kHalfWidth = kBusWidth * 0.5f;
constexpr float kRoof = 3.2f;
constexpr float kFrontDoorZ = 4.3f;
constexpr float kRearDoorZ = -0.6f;
// Seat rows from just behind the front door to the back, two seats a row, one each side.
constexpr float kFirstRowZ = 2.8f;
constexpr float kRowPitch = 1.0f;
constexpr float kSeatX = 0.7f;

void body(World& w, GameObject* bus, const buses::BusSpec& busSpec, bool night) {
    GameObject* model = w.createObject("Model", bus);
    const float bodyH = kRoof - kBusFloor;
    meshPart(w, model, "Body", MeshShape::Box, {kBusWidth, bodyH, kBusLength}, {0, kBusFloor + bodyH * 0.5f, 0},
             busSpec.body);
    meshPart(w, model, "Stripe", MeshShape::Box, {kBusWidth + 0.02f, 0.25f, kBusLength + 0.02f}, {0, 1.25f, 0},
             busSpec.stripe);
    // Lit from inside at night.
    const MeshColor glass = night ? kLitGlass : kGlass;
    meshPart(w, model, "Windows", MeshShape::Box, {kBusWidth + 0.04f, 0.95f, kBusLength - 2.2f}, {0, 2.35f, -0.4f},
             glass, night);
    meshPart(w, model, "Windscreen", MeshShape::Box, {kBusWidth - 0.2f, 1.5f, 0.06f}, {0, 2.1f, kHalfLength + 0.02f},
             kGlass);
    meshPart(w, model, "Destination", MeshShape::Box, {1.6f, 0.3f, 0.05f}, {0, 2.95f, kHalfLength + 0.04f},
             {1, 0.6f, 0.1f, 1}, true);
    for (float z : {3.4f, -3.0f})
        for (float x : {-1.05f, 1.05f})
            meshPart(w, model, "Wheel", MeshShape::Cylinder, {1, 0.35f, 1}, {x, 0.5f, z}, kTyre)
                ->setLocalEulerAngles({0, 0, 90});
}

void interior(World& w, GameObject* bus) {
    GameObject* seats = w.createObject("Interior", bus);
    for (int i = 0; i < kBusSeats; ++i) {
        const float z = kFirstRowZ - kRowPitch * float(i / 2);
        const float x = i % 2 == 0 ? -kSeatX : kSeatX;
        meshPart(w, seats, "Seat" + std::to_string(i), MeshShape::Box, {0.6f, 0.5f, 0.5f}, {x, kBusFloor + 0.25f, z},
                 kSeat);
    }
}

void lamps(World& w, GameObject* bus, bool night) {
    GameObject* brakes = w.createObject("backlights", bus);
    for (float x : {-0.9f, 0.9f})
        meshPart(w, brakes, "Brake", MeshShape::Box, {0.4f, 0.3f, 0.06f}, {x, 1.0f, -kHalfLength - 0.04f}, kBrake,
                 true);
    brakes->setActive(false);

    // Child 0 the right-hand lamps, child 1 the left-hand ones; the indicators switch them.
    GameObject* signals = w.createObject("carsignals", bus);
    for (float side : {1.0f, -1.0f}) {
        GameObject* group = w.createObject(side > 0 ? "Right" : "Left", signals);
        const float x = side * (kHalfWidth - 0.15f);
        meshPart(w, group, "Front", MeshShape::Box, {0.25f, 0.2f, 0.06f}, {x, 0.9f, kHalfLength + 0.04f}, kAmber, true);
        meshPart(w, group, "Rear", MeshShape::Box, {0.25f, 0.2f, 0.06f}, {x, 1.4f, -kHalfLength - 0.04f}, kAmber,
                 true);
        group->setActive(false);
    }
    signals->setActive(false);

    GameObject* head = w.createObject("Headlights", bus);
    for (float x : {-0.85f, 0.85f})
        meshPart(w, head, "Lamp", MeshShape::Box, {0.4f, 0.25f, 0.06f}, {x, 0.8f, kHalfLength + 0.04f}, kHeadlamp,
                 true);
    GameObject* beam = marker(w, head, "Beam", {0, 1.0f, kHalfLength + 6});
    auto* light = beam->addComponent<PointLight>();
    light->color = kHeadlamp;
    light->range = 28;
    light->intensity = 1.4f;
    head->setActive(night);
}

// Door leaves slide back along the body when they open.
GameObject* doors(World& w, GameObject* bus, const buses::BusSpec& busSpec) {
    GameObject* holder = w.createObject("Doors", bus);
    for (auto [name, z] : {std::pair{"FrontDoor", kFrontDoorZ}, std::pair{"RearDoor", kRearDoorZ}}) {
        GameObject* leaf = meshPart(w, holder, name, MeshShape::Box, {0.06f, 2.1f, 1.1f},
                                    {kHalfWidth + 0.04f, kBusFloor + 1.1f, z}, kGlass);
        meshPart(w, leaf, "Frame", MeshShape::Box, {0.07f, 2.1f, 0.08f}, {0, 0, 0.5f}, busSpec.body);
        auto* anim = leaf->addComponent<Animator>();
        anim->addParameter("dooropen");
        anim->addParameter("doorclose", true);
        anim->addPose("dooropen", {0.12f, 0, -1.05f}, {});
    }
    return holder;
}

// Six views: 0 the chase view, 1 the driver's seat camera, 2 and 3 more views for the camera
// button, 4 the view that circles the bus after a completed parking, 5 the door view from the kerb.
// A follow camera stands 7 m behind its target along the target's heading and 2 or 3 m above it,
// looking at it: a target behind and above the bus puts the camera far enough back to see over
// the roof to the road ahead, a target at the kerb beside the bus shows the bay.
void cameraPositions(World& w, GameObject* bus) {
    GameObject* cams = w.createObject("campos", bus);
    auto view = [&](const char* name, Vec3 at, float yaw, float fieldOfView) {
        GameObject* o = marker(w, cams, name, at, yaw);
        o->addComponent<CameraLens>()->fieldOfView = fieldOfView;
        return o;
    };
    // Over the roof from 15 m behind: the road from about 15 m ahead of the bumper to the horizon.
    view("Chase", {0, 5.0f, -kHalfLength - 3.0f}, 0, 62);
    // At the driver's eyes, left of the centre line, looking a little down the road; it stands at
    // the windscreen's outer face, so a windscreen drawn solid never blinds it.
    GameObject* seat = marker(w, cams, "DriverSeat", {-0.55f, 2.25f, kHalfLength + 0.1f});
    seat->setLocalEulerAngles({6, 0, 0});
    auto* cam = seat->addComponent<Camera>();
    cam->fieldOfView = 72;
    cam->nearClip = 0.05f;
    cam->depth = 1;
    seat->setActive(false);
    // High chase: well above the roof, for junctions and traffic around the bus.
    view("HighChase", {0, 9.0f, -kHalfLength + 1.0f}, 0, 60);
    // Wide, from behind on the traffic side: the bus, the lane to its left and the road ahead.
    view("Wide", {-kHalfWidth - 0.5f, 1.5f, -kHalfLength * 0.2f}, 40, 75);
    // From the pavement behind the front kerb-side corner, looking down at it: the bus's side
    // against the kerb and the bay's markers ahead, for lining up with a bay.
    view("Parking", {kHalfWidth + 0.8f, 0.3f, kHalfLength + 2.0f}, -35, 66);
    // Looks at the front door from across the kerb: the camera stands along the target's back axis.
    view("Door", {kHalfWidth, 1.0f, kFrontDoorZ - 1.0f}, -90, 55);
}

void boardingPath(World& w, GameObject* bus) {
    GameObject* pts = w.createObject("BoardingPoints", bus);
    marker(w, pts, "Approach", {kHalfWidth + 2.2f, 0, kFrontDoorZ});
    marker(w, pts, "DoorOutside", {kHalfWidth + 0.7f, 0, kFrontDoorZ});
    marker(w, pts, "DoorInside", {kHalfWidth - 0.8f, kBusFloor, kFrontDoorZ});
    GameObject* aisle = w.createObject("Aisle", pts);
    GameObject* seats = w.createObject("Seats", pts);
    // Each waiting figure adds its own first and last waypoints here.
    w.createObject("Riders", pts);
    for (int i = 0; i < kBusSeats; ++i) {
        const float z = kFirstRowZ - kRowPitch * float(i / 2);
        marker(w, aisle, "Aisle" + std::to_string(i), {0, kBusFloor, z});
        marker(w, seats, "Seat" + std::to_string(i), {i % 2 == 0 ? -kSeatX : kSeatX, kBusFloor, z});
    }
    // The figure walker heads for the front door.
    GameObject* door = marker(w, bus, "DoorTarget", {kHalfWidth + 0.5f, 0, kFrontDoorZ});
    door->setTag("door");
}

// The catalogue's stats shape the drive: top speed, engine power, steering lock and pulling force.
void tune(VehiclePhysics& v, const buses::BusSpec& busSpec) {
    v.topSpeedKmh = 64 + 36 * busSpec.speed;
    v.enginePower = 110000 + 100000 * busSpec.engine;
    v.maxSteerAngle = 28 + 10 * busSpec.steering;
    v.maxDriveForce = 16000 + 12000 * busSpec.power;
}

}  // namespace

GameObject* buildBus(World& w, GameObject* parent, int index, const buses::BusSpec& busSpec, const BusWiring& wiring) {
    const LevelUi& ui = *wiring.ui;
    GameObject* bus = w.createObject("Bus" + std::to_string(index), parent);
    bus->setActive(false);

    body(w, bus, busSpec, wiring.night);
    interior(w, bus);

    GameObject* audio = w.createObject("Audio", bus);
    auto* engine = audio->addComponent<AudioChannel>();
    engine->loop = true;
    engine->playOnEnable = true;
    engine->volume = 0.35f;
    if (auto* clips = w.service<ClipLibrary>()) engine->setClip(clips->get(ClipLibrary::kEngine));

    cameraPositions(w, bus);
    lamps(w, bus, wiring.night);
    w.createObject("passengers", bus);
    GameObject* leaves = doors(w, bus, busSpec);
    boardingPath(w, bus);

    GameObject* sensor = marker(w, bus, "SignalSensor", {0, 1.2f, kHalfLength + 0.3f});
    auto* look = sensor->addComponent<checkSignalForPlayer>();
    look->distance = 45;
    // The near line: the front bumper on the stop line.
    look->distance1 = 2.5f;

    solidBox(bus, {kBusWidth, kRoof - kBusFloor, kBusLength}, {0, (kRoof + kBusFloor) * 0.5f, 0});
    auto* rb = bus->addComponent<Rigidbody>();
    rb->mass = 12000;
    rb->canSleep = false;
    auto* physics = bus->addComponent<VehiclePhysics>();
    tune(*physics, busSpec);
    bus->addComponent<EngineSound>()->vehicle = physics;

    auto* adapter = bus->addComponent<VehicleInputAdapter>();
    adapter->target = physics;
    adapter->steerWheel = ui.wheel;

    auto* stopLogic = bus->addComponent<BusWorking>();
    stopLogic->camcontrol = wiring.camera;
    stopLogic->doors = leaves;
    stopLogic->parkingbar = ui.parkingBar;
    stopLogic->vehicleControls = ui.controls;
    stopLogic->busdoorbtn = ui.doorButton;
    stopLogic->speedUpPassengerBtn = ui.speedUpButton;
    stopLogic->gamecond = ui.result;
    stopLogic->TurnArround = ui.turnAround;
    stopLogic->controller = ui.controller;
    stopLogic->sound = wiring.sound;

    auto* speedo = bus->addComponent<SpeedoMeterWorking>();
    speedo->needleSprite = ui.needle;
    speedo->sppedText = ui.speedText;

    return bus;
}

BoardingPoints boardingPoints(const GameObject& bus) {
    BoardingPoints p;
    const GameObject* pts = bus.find("BoardingPoints");
    if (!pts) return p;
    p.approach = pts->find("Approach");
    p.doorOutside = pts->find("DoorOutside");
    p.doorInside = pts->find("DoorInside");
    if (const GameObject* aisle = pts->find("Aisle")) p.aisle = aisle->children();
    if (const GameObject* seats = pts->find("Seats")) p.seats = seats->children();
    return p;
}

}  // namespace sl
