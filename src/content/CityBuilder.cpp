/*
 * Turns a map layout into the world objects of a city: lighting, ground, roads, buildings,
 * junctions, rails, parked cars, planting, water and barriers, all under one "City" root. The
 * builders share one mesh collection, which is turned into scene objects only at the end. The
 * small functions before that work out where a stop's bay lies between lane and kerb.
 */
#include "content/CityBuilder.h"

#include <algorithm>
#include <string>
#include <vector>

#include "content/CityBuildings.h"
#include "content/CityMeshes.h"
#include "content/CityParts.h"
#include "content/CityPlanting.h"
#include "content/CityRails.h"
#include "content/CityRoads.h"
#include "content/CitySignals.h"
#include "content/ParkedCars.h"
#include "content/StopPrefab.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/SceneLighting.h"

namespace sl {

using namespace city;

namespace {

constexpr MeshColor kWater{0.16f, 0.38f, 0.62f, 1};
constexpr MeshColor kCone{0.95f, 0.45f, 0.1f, 1};
constexpr float kGroundSize = 2400;
constexpr float kGrassTile = 200;
constexpr float kGrassDrop = 0.03f;

}  // namespace

// How far a bay moves from the lane's middle towards the kerb. On a 14 m road with 3.5 m lanes the
// kerb is 7 - 1.75 = 5.25 m away; if half a bay plus its gap took 2 m, the shift would be 3.25 m.
// A narrow road gives 0, never a shift into the road.
float stopBayShift(const MapLayout& map) {
    const float laneToKerb = map.roadWidth * 0.5f - map.laneWidth * 0.5f;
    return std::max(0.0f, laneToKerb - kBayHalfWidth - kBayKerbGap);
}

// With any shift this equals half a bay plus the gap; without one, the full lane-to-kerb distance.
float stopKerbDistance(const MapLayout& map) { return map.roadWidth * 0.5f - map.laneWidth * 0.5f - stopBayShift(map); }

Vec3 stopBayCentre(const MapLayout& map, const MapStop& stop) {
    // Up crossed with the travel direction points right: heading +z gives +x, the bus's door side.
    const Vec3 right = cross(Vec3::up(), map.direction(stop.place.from, stop.place.to));
    return map.lanePoint(stop.place) + right * stopBayShift(map);
}

City buildCity(World& w, const MapLayout& map, bool night) {
    City city;
    city.root = w.createObject("City");
    GameObject* lightObj = w.createObject("Lighting", city.root);
    auto* light = lightObj->addComponent<SceneLighting>();
    light->night = night;
    if (night) {
        light->ambient = {0.08f, 0.09f, 0.14f, 1};
        light->sunColor = {0.18f, 0.2f, 0.3f, 1};
        light->sky = {0.02f, 0.03f, 0.07f, 1};
        light->fogColor = {0.03f, 0.04f, 0.08f, 1};
        light->fogStart = 60;
        light->fogEnd = 320;
    }
    // The ground the wheels stand on is one box with its top at 0; the grass drawn on it is in
    // tiles a few centimetres lower. The asphalt lies only 2 cm above the ground: one 2.4 km
    // triangle's depth, spread over the screen by a rasteriser of ordinary precision (a software
    // WebGL, a phone's GPU), is out by more than that at some views and covered the road.
    GameObject* ground = w.createObject("Ground", city.root);
    // The box is 1 m high, so its centre at -0.5 puts the top at 0.
    ground->setLocalPosition({220, -0.5f, 220});
    ground->addComponent<BoxCollider>()->size = {kGroundSize, 1, kGroundSize};
    // 2400 / 200 gives 12 tiles a side, centred from -1100 to 1100. The tile size must divide the
    // ground size, or the cast leaves a bare strip.
    const int tiles = int(kGroundSize / kGrassTile);
    for (int i = 0; i < tiles; ++i)
        for (int j = 0; j < tiles; ++j) {
            auto* grass = w.createObject("Grass", ground)->addComponent<MeshRenderer>();
            grass->size = {kGrassTile, 1, kGrassTile};
            grass->offset = {(float(i) + 0.5f) * kGrassTile - kGroundSize * 0.5f, -kGrassDrop,
                             (float(j) + 0.5f) * kGrassTile - kGroundSize * 0.5f};
            grass->color = kGrass;
            grass->castShadows = false;
        }

    CityMeshes mesh;
    buildRoads(w, city.root, mesh, map, night);
    // Planting needs these lots, so buildings come first.
    const std::vector<Lot> built = buildBuildings(w, city.root, mesh, map, night);
    buildIntersections(w, city.root, mesh, map, city);
    buildRails(w, city.root, mesh, map);
    buildParkedCars(w, city.root, mesh, map);
    buildPlanting(mesh, map, built);
    GameObject* waterHolder = w.createObject("Water", city.root);
    for (auto& b : map.water) {
        GameObject* o = w.createObject("Lake", waterHolder);
        o->setLocalPosition({b.centre.x, 0.05f, b.centre.z});
        auto* m = o->addComponent<MeshRenderer>();
        m->size = {b.size.x, 0.1f, b.size.z};
        m->color = kWater;
        o->setTag("water");
        auto* t = o->addComponent<BoxCollider>();
        t->size = {b.size.x, 3, b.size.z};
        // A trigger reports contact without blocking, so vehicles can enter the water.
        t->isTrigger = true;
    }
    GameObject* obstacles = w.createObject("Obstacles", city.root);
    for (auto& b : map.obstacles) {
        GameObject* o = collider(w, obstacles, "Barrier", b.centre, b.size, 0);
        auto* m = o->addComponent<MeshRenderer>();
        m->size = b.size;
        m->color = kCone;
        o->setTag("over");
    }
    // Must follow every builder that fills the collection; planting, for one, receives no world
    // and draws only through it.
    mesh.attach(w, w.createObject("Meshes", city.root), night);
    return city;
}

}  // namespace sl
