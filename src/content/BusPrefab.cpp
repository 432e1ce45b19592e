#include "content/BusPrefab.h"

#include <string>
#include <vector>

#include "content/BusParts.h"
#include "content/CockpitPrefab.h"
#include "content/LevelUi.h"
#include "content/MeshParts.h"
#include "driving/CameraController.h"
#include "driving/CameraLens.h"
#include "driving/Dashboard.h"
#include "driving/GameControler.h"
#include "driving/SoundManager.h"
#include "driving/SpeedoMeterWorking.h"
#include "driving/SteeringWheel.h"
#include "driving/VehicleInputAdapter.h"
#include "level/BusWorking.h"
#include "level/GameCompleteScript.h"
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
#include "traffic/checkSignalForPlayer.h"

namespace sl {

using namespace bus;

namespace {

// Six views: 0 the chase view, 1 the driver's seat camera with its dashboard, 2 a high chase for
// junctions, 3 a wide-angle chase, 4 the kerb-side view for lining up with a bay (also the view
// that circles the bus after a completed parking), 5 the door view from the kerb.
// A follow camera stands 7 m behind its target along the target's heading and 2 or 3 m above it,
// looking at it: a target behind and above the bus puts the camera far enough back to see over
// the roof to the road ahead, a target beside the bus shows its flank and the kerb. Whatever
// stands between a target and its camera pulls the camera in, so none of them ends in a wall.
// Returns the seat camera.
GameObject* cameraPositions(World& w, GameObject* bus) {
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
    // High chase: 11 m up and 17 m behind the bus's middle, looking down past the nose, so a
    // junction, its lights and the cross traffic are all in sight before the bus reaches them.
    view("HighChase", {0, 8.5f, -10.0f}, 0, 62);
    // Wide: lower and further back with a wide lens, both kerbs and the lanes beside the bus.
    view("Wide", {0, 3.4f, -kHalfLength - 2.2f}, 0, 82);
    // Kerb side: above the pavement edge behind the bus, looking along its door side, so the
    // kerb line, the front corner and the bay's markers ahead are in one picture.
    view("Parking", {kHalfWidth + 1.6f, 1.6f, -2.0f}, -5, 64);
    // Looks at the front door and the queue from ahead of the bus on the pavement side, above head
    // height: the camera stands along the target's back axis, so from there the shelter and the
    // sign are behind the door, and the figures walking to or from it never pass through the lens.
    view("Door", {kHalfWidth + 0.5f, 1.0f, kFrontDoorZ - 0.5f}, -150, 55);
    return seat;
}

// Through the front door onto the deck, along the aisle to a seat, where the figure sits down on
// the seat drawn there.
void boardingPath(World& w, GameObject* bus, const Shape& s) {
    GameObject* pts = w.createObject("BoardingPoints", bus);
    marker(w, pts, "Approach", {kHalfWidth + 2.2f, 0, kFrontDoorZ});
    marker(w, pts, "DoorOutside", {kHalfWidth + 0.7f, 0, kFrontDoorZ});
    marker(w, pts, "DoorInside", {kHalfWidth - 0.8f, s.deck, kFrontDoorZ});
    GameObject* aisle = w.createObject("Aisle", pts);
    GameObject* seats = w.createObject("Seats", pts);
    // Each waiting figure adds its own first and last waypoints here.
    w.createObject("Riders", pts);
    const std::vector<Vec3> places = seatPlaces(s);
    for (size_t i = 0; i < places.size(); ++i) {
        marker(w, aisle, "Aisle" + std::to_string(i), {0, s.deck, places[i].z});
        marker(w, seats, "Seat" + std::to_string(i), places[i]);
    }
    // The figure walker heads for the front door.
    GameObject* door = marker(w, bus, "DoorTarget", {kHalfWidth + 0.5f, 0, kFrontDoorZ});
    door->setTag("door");
}

// The catalogue's stats shape the drive: top speed, engine power, steering lock and pulling force.
void tune(VehiclePhysics& v, const buses::BusType& type) {
    v.topSpeedKmh = 64 + 36 * type.speed;
    v.enginePower = 110000 + 100000 * type.engine;
    v.maxSteerAngle = 28 + 10 * type.steering;
    v.maxDriveForce = 16000 + 12000 * type.power;
}
}  // namespace

GameObject* buildBusLook(World& w, GameObject* bus, const buses::BusType& type, bool night) {
    body(w, bus, type, night);
    GameObject* model = bus->find("Model");
    // The shop's buses stand with their doors shut: the leaves are part of the model there.
    MeshBuilder b;
    for (const Leaf& l : leaves(shapeOf(type))) leafMesh(b, l, type.body, l.at);
    b.attach(w, model, "Doors");
    return model;
}

GameObject* buildBus(World& w, GameObject* parent, int index, const buses::BusType& type, const BusWiring& wiring) {
    const LevelUi& ui = *wiring.ui;
    GameObject* bus = w.createObject("Bus" + std::to_string(index), parent);
    bus->setActive(false);

    const Shape shape = shapeOf(type);
    body(w, bus, type, wiring.night);

    GameObject* audio = w.createObject("Audio", bus);
    auto* engine = audio->addComponent<AudioChannel>();
    engine->loop = true;
    engine->playOnEnable = true;
    engine->volume = 0.35f;
    if (auto* clips = w.service<ClipLibrary>()) engine->setClip(clips->get(ClipLibrary::kEngine));

    GameObject* seat = cameraPositions(w, bus);
    lamps(w, bus, shape, wiring.night);
    w.createObject("passengers", bus);
    GameObject* leafHolder = doors(w, bus, type, shape);
    boardingPath(w, bus, shape);

    GameObject* sensor = marker(w, bus, "SignalSensor", {0, 1.2f, shape.front + 0.3f});
    auto* look = sensor->addComponent<checkSignalForPlayer>();
    look->distance = 45;
    // The near line: the front bumper on the stop line.
    look->distance1 = 2.5f;

    // The physics body is the drawn body, floor to roof.
    solidBox(bus, {kBusWidth, shape.roof - kBusFloor, kBusLength}, {0, (shape.roof + kBusFloor) * 0.5f, 0});
    auto* rb = bus->addComponent<Rigidbody>();
    rb->mass = 12000;
    rb->canSleep = false;
    auto* physics = bus->addComponent<VehiclePhysics>();
    physics->frontAxle = kFrontAxle;
    physics->rearAxle = kRearAxle;
    physics->wheelRadius = kWheelRadius;
    tune(*physics, type);
    bus->addComponent<EngineSound>()->vehicle = physics;
    buildCockpit(w, seat)->vehicle = physics;

    auto* adapter = bus->addComponent<VehicleInputAdapter>();
    adapter->target = physics;
    adapter->steerWheel = ui.wheel;

    auto* stopLogic = bus->addComponent<BusWorking>();
    stopLogic->camcontrol = wiring.camera;
    stopLogic->doors = leafHolder;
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
    p.riders = pts->find("Riders");
    return p;
}

}  // namespace sl
