// Build indices 5 and 6: the level, by day and by night. The same city, buses, stops, traffic and
// interface; the night differs in its light: dark sky and ambient, street lights, headlights and
// lit windows.
//
// Creation order is start order: the level flags are cleared first, and the bus is activated
// before the stops are drawn, so each drawn stop knows which bus's passengers to show.

#include "content/LevelScene.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/BusCatalogue.h"
#include "content/BusPrefab.h"
#include "content/CityBuilder.h"
#include "content/LevelUi.h"
#include "content/MapLayout.h"
#include "content/MeshParts.h"
#include "content/NightGlow.h"
#include "content/StopPrefab.h"
#include "content/TrafficPrefab.h"
#include "driving/CameraController.h"
#include "driving/GameControler.h"
#include "driving/KnockFeedback.h"
#include "driving/SoundManager.h"
#include "level/Constants.h"
#include "level/LevelManager.h"
#include "level/RotateCoin.h"
#include "level/SceneIndex.h"
#include "level/VehicleManager.h"
#include "level/rotateTyres.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Minimap.h"
#include "platform/ui/Text.h"

namespace sl {

namespace {

constexpr MeshColor kTyre{0.08f, 0.08f, 0.08f, 1};
constexpr MeshColor kRim{0.75f, 0.75f, 0.78f, 1};
constexpr MeshColor kGold{0.98f, 0.8f, 0.2f, 1};
constexpr MeshColor kPole{0.3f, 0.3f, 0.32f, 1};
// Bus origin above the road, so the wheels settle onto it rather than start in it.
constexpr float kBusRideHeight = 0.1f;

float yawOf(Vec3 d) { return std::atan2(d.x, d.z) * kRad2Deg; }

GameObject* buildBuses(World& w, const MapLayout& map, const BusWiring& wiring, const LevelUi& ui,
                       const LevelCameras& cameras) {
    GameObject* holder = w.createObject("Vehicles");
    const Vec3 start = map.lanePoint(map.busStart) + Vec3{0, kBusRideHeight, 0};
    holder->setPosition(start);
    holder->setRotation(Quat::euler(0, yawOf(map.direction(map.busStart.from, map.busStart.to)), 0));
    auto* manager = holder->addComponent<VehicleManager>();
    manager->campos = cameras.controller;
    manager->controls = ui.controller;
    manager->miniMap = ui.minimap;
    for (int i = 0; i < buses::kBusCount; ++i) buildBus(w, holder, i, buses::kBuses[size_t(i)], wiring);
    return holder;
}

void buildStops(World& w, const MapLayout& map, GameObject* buses, const LevelUi& ui, bool night) {
    GameObject* container = w.createObject("Parkings");
    StopWiring wiring;
    wiring.night = night;
    wiring.buses = buses->children();
    wiring.kerb = stopKerbDistance(map);
    wiring.laneSide = stopBayShift(map);
    wiring.sidewalk = map.sidewalk;
    for (size_t i = 0; i < map.stops.size(); ++i) {
        const MapStop& s = map.stops[i];
        buildStop(w, container, int(i), s.name, stopBayCentre(map, s), map.direction(s.place.from, s.place.to), wiring);
    }
    auto* levels = w.createObject("LevelManager")->addComponent<LevelManager>();
    levels->objectivedialoge = ui.objectiveDialog;
    levels->parkingpos = container;
    levels->cashtext = ui.cashText;
    connectRouteGuide(ui, map, container);
}

// A tyre, axle along x, with its rim, as the shop sign shows it.
void tyreMesh(MeshBuilder& b, float radius, float width) {
    b.cylinder({}, 0, radius, width, kTyre, 16);
    // Tread blocks round the rim, so that the turning shows.
    for (int i = 0; i < 12; ++i) {
        const float a = 2 * kPi * float(i) / 12;
        b.box({0, radius * std::sin(a), radius * std::cos(a)}, {width * 0.9f, 0.07f, 0.07f}, {0.16f, 0.16f, 0.16f, 1});
    }
    for (float side : {-1.0f, 1.0f}) {
        b.disc({side * (width * 0.5f + 0.005f), 0, 0}, 0, radius * 0.6f, kRim, 12, side);
        b.disc({side * (width * 0.5f + 0.01f), 0, 0}, 0, radius * 0.2f, {0.4f, 0.4f, 0.42f, 1}, 8, side);
    }
}

// Props: a tyre shop's sign by the start, its tyres turning on top, and at each junction with
// lights a gold coin turning over a post on a sidewalk corner.
void buildDecorations(World& w, const MapLayout& map) {
    GameObject* root = w.createObject("Decorations");
    const Vec3 startDir = map.direction(map.busStart.from, map.busStart.to);
    const Vec3 side = cross(Vec3::up(), startDir);
    const Vec3 shop = map.lanePoint(map.busStart) + startDir * 25 + side * (map.roadWidth * 0.5f + map.sidewalk);
    GameObject* sign = marker(w, root, "TyreShop", shop + Vec3{0, 0.2f, 0}, yawOf(startDir));
    // Sign space: the road at -x, the board along z facing it.
    MeshBuilder board;
    for (float z : {-1.7f, 1.7f}) board.box({0.1f, 1.6f, z}, {0.14f, 3.2f, 0.14f}, kPole);
    board.box({0, 3.6f, 0}, {0.12f, 1.2f, 4.2f}, {0.12f, 0.22f, 0.45f, 1});
    board.box({-0.065f, 3.6f, 0}, {0.01f, 1.0f, 4.0f}, {0.95f, 0.8f, 0.15f, 1});
    // Read from the road (at -x): left to right is -z.
    board.text("TYRES", {-0.075f, 3.68f, 0}, {0, 0, -1}, 0.13f, {0.12f, 0.22f, 0.45f, 1});
    board.text("FITTED FAST", {-0.075f, 3.28f, 0}, {0, 0, -1}, 0.045f, {0.12f, 0.22f, 0.45f, 1});
    board.attach(w, sign, "Board");
    MeshBuilder tyre;
    tyreMesh(tyre, 0.6f, 0.36f);
    for (float z : {-1.05f, 1.05f}) {
        GameObject* wheel = marker(w, sign, "Wheel", {0, 4.85f, z});
        MeshBuilder copy = tyre;
        copy.moveInto(*wheel->addComponent<MeshRenderer>());
        wheel->addComponent<rotateTyres>()->speed = 4;
    }
    const float corner = map.roadWidth * 0.5f + 0.4f + map.sidewalk - 0.8f;
    for (size_t i = 0; i < map.nodes.size(); ++i) {
        const MapNode& n = map.nodes[i];
        if (n.signal == 0) continue;
        GameObject* post = marker(w, root, "CoinPost " + n.id, n.position + Vec3{-corner, 0.2f, -corner});
        meshPart(w, post, "Post", MeshShape::Cylinder, {0.12f, 2.2f, 0.12f}, {0, 1.1f, 0}, kPole);
        GameObject* coin =
            meshPart(w, post, "Coin " + n.id, MeshShape::Cylinder, {0.8f, 0.1f, 0.8f}, {0, 2.75f, 0}, kGold, true);
        // Its face stands upright and it turns about the vertical.
        coin->setLocalEulerAngles({-90, 0, 0});
        coin->addComponent<RotateCoin>()->rotationvalue = 2;
    }
}

}  // namespace

const MapLayout& levelMap() {
    static const MapLayout map = MapLayout::load(MapLayout::defaultPath());
    return map;
}

void buildLevelScene(World& w, bool night) {
    const MapLayout& map = levelMap();
    w.createObject("Constants")->addComponent<Constants>();
    buildCity(w, map, night);
    if (night) addSignalHalos(w);

    const LevelCameras cameras = buildLevelCameras(w);
    SoundManager* sound = buildLevelSound(w);
    // The bump and the shake of a knock: on the main camera, after its follow behaviour.
    cameras.mainCamera->addComponent<KnockFeedback>()->sound = sound;
    const LevelUi ui = buildLevelUi(w, *sound, cameras);
    for (Minimap* m : {ui.minimap, ui.fullMap}) {
        if (!m) continue;
        for (const MapRoad& r : map.roads)
            m->streets.push_back({map.nodes[size_t(r.a)].position, map.nodes[size_t(r.b)].position});
        m->streetWidth = map.roadWidth;
    }

    BusWiring wiring{&ui, cameras.controller, sound, night};
    GameObject* buses = buildBuses(w, map, wiring, ui, cameras);
    buildStops(w, map, buses, ui, night);
    buildTraffic(w, map, buses, night);
    buildDecorations(w, map);
}

namespace {
[[maybe_unused]] const bool registered = [] {
    SceneRegistry::add(kDayLevelScene, kShippedSceneNames[kDayLevelScene], [](World& w) { buildLevelScene(w, false); });
    SceneRegistry::add(kNightLevelScene, kShippedSceneNames[kNightLevelScene],
                       [](World& w) { buildLevelScene(w, true); });
    return true;
}();
}  // namespace

}  // namespace sl
