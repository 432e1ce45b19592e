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
#include "content/StopPrefab.h"
#include "content/TrafficPrefab.h"
#include "driving/CameraController.h"
#include "driving/GameControler.h"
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

void buildStops(World& w, const MapLayout& map, GameObject* buses, const LevelUi& ui) {
    GameObject* container = w.createObject("Parkings");
    StopWiring wiring;
    wiring.buses = buses->children();
    wiring.kerb = map.roadWidth * 0.5f - map.laneWidth * 0.5f;
    wiring.sidewalk = map.sidewalk;
    for (size_t i = 0; i < map.stops.size(); ++i) {
        const MapStop& s = map.stops[i];
        buildStop(w, container, int(i), s.name, stopBayCentre(map, s), map.direction(s.place.from, s.place.to),
                  wiring);
    }
    auto* levels = w.createObject("LevelManager")->addComponent<LevelManager>();
    levels->objectivedialoge = ui.objectiveDialog;
    levels->parkingpos = container;
    levels->cashtext = ui.cashText;
    connectRouteGuide(ui, map, container);
}

// Props: a tyre shop sign with turning wheels by the start, and coins turning over the crossings.
void buildDecorations(World& w, const MapLayout& map) {
    GameObject* root = w.createObject("Decorations");
    const Vec3 startDir = map.direction(map.busStart.from, map.busStart.to);
    const Vec3 side = cross(Vec3::up(), startDir);
    const Vec3 shop = map.lanePoint(map.busStart) + startDir * 25 + side * (map.roadWidth * 0.5f + map.sidewalk);
    GameObject* sign = marker(w, root, "TyreShop", shop, yawOf(startDir));
    meshPart(w, sign, "Pole", MeshShape::Cylinder, {0.2f, 4.5f, 0.2f}, {0, 2.25f, 0}, kPole);
    for (float z : {-0.7f, 0.7f}) {
        GameObject* wheel = meshPart(w, sign, "Wheel", MeshShape::Cylinder, {1.1f, 0.35f, 1.1f}, {0.3f, 4.2f, z}, kTyre);
        wheel->setLocalEulerAngles({0, 0, 90});
        meshPart(w, wheel, "Rim", MeshShape::Cylinder, {0.6f, 0.37f, 0.6f}, {}, kRim);
        wheel->addComponent<rotateTyres>()->speed = 4;
    }
    for (size_t i = 0; i < map.nodes.size(); ++i) {
        const MapNode& n = map.nodes[i];
        if (n.signal == 0) continue;
        GameObject* coin = meshPart(w, root, "Coin " + n.id, MeshShape::Cylinder, {1.4f, 0.15f, 1.4f},
                                    n.position + Vec3{0, 9, 0}, kGold, true);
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

    const LevelCameras cameras = buildLevelCameras(w);
    SoundManager* sound = buildLevelSound(w);
    const LevelUi ui = buildLevelUi(w, *sound, cameras);

    BusWiring wiring{&ui, cameras.controller, sound, night};
    GameObject* buses = buildBuses(w, map, wiring, ui, cameras);
    buildStops(w, map, buses, ui);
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
