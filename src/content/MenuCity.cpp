#include "content/MenuCity.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/BusCatalogue.h"
#include "content/BusPrefab.h"
#include "content/CityBuilder.h"
#include "content/FigureMotion.h"
#include "content/LevelScene.h"
#include "content/MapLayout.h"
#include "content/NightGlow.h"
#include "content/PassengerPrefab.h"
#include "content/StopPrefab.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/SceneLighting.h"

namespace sl {

namespace {

// The stop the front end stands at: a straight stretch with a junction in sight.
constexpr size_t kMenuStop = 1;
// Fog and what is kept: the renderer leaves out what lies wholly beyond the fog's end, and the
// unit shapes (walls, kerbs, lamp posts, the grass tiles) that stand beyond the keep radius are
// switched off outright, their colliders with them.
constexpr float kFogStartDay = 70, kFogEndDay = 230;
constexpr float kFogStartNight = 40, kFogEndNight = 190;
constexpr float kKeep = 260;

float yawOf(Vec3 d) { return std::atan2(d.x, d.z) * kRad2Deg; }

// Switches off every plain shape (and its subtree) that stands beyond `keep` of `centre`; the
// composed meshes of the city's cells are left to the fog.
void pruneFar(GameObject* o, Vec3 centre, float keep) {
    for (GameObject* child : std::vector<GameObject*>(o->children())) {
        const auto* mesh = child->getComponent<MeshRenderer>();
        if (mesh && mesh->shape != MeshShape::Custom) {
            const Vec3 p = child->transformPoint(mesh->offset);
            const float reach = std::max(mesh->size.x, mesh->size.z) * 0.5f;
            const float dx = p.x - centre.x, dz = p.z - centre.z;
            if (std::sqrt(dx * dx + dz * dz) - reach > keep) {
                child->setActive(false);
                continue;
            }
        }
        pruneFar(child, centre, keep);
    }
}

// Three people waiting by the shelter, standing at rest (their motion sways them).
void waiting(World& w, GameObject* holder) {
    const FigureLook looks[] = {{0.05f, 1.78f}, {0.58f, 1.66f}, {0.32f, 1.72f}};
    const Vec3 places[] = {{0.3f, 0, 2.6f}, {1.4f, 0, 1.2f}, {0.6f, 0, -3.4f}};
    const float yaws[] = {-100, -75, -60};
    for (int i = 0; i < 3; ++i) {
        GameObject* f = w.createObject("Waiting" + std::to_string(i), holder);
        f->setLocalPosition(places[i]);
        f->setLocalEulerAngles({0, yaws[i], 0});
        buildFigureModel(w, f, looks[i]);
    }
}

}  // namespace

MenuCity buildMenuCity(World& w, bool night, bool withBus) {
    const MapLayout& map = levelMap();
    MenuCity out;
    out.night = night;
    const City city = buildCity(w, map, night);
    if (night) addSignalHalos(w);
    out.root = city.root;

    const MapStop& stop = map.stops[std::min(kMenuStop, map.stops.size() - 1)];
    out.bay = stopBayCentre(map, stop);
    out.forward = map.direction(stop.place.from, stop.place.to);
    out.kerbSide = cross(Vec3::up(), out.forward);

    if (auto* light = city.root->getComponentInChildren<SceneLighting>(true)) {
        light->fogStart = night ? kFogStartNight : kFogStartDay;
        light->fogEnd = night ? kFogEndNight : kFogEndDay;
    }
    pruneFar(city.root, out.bay, kKeep);

    // The stop's shelter, taken from a stop built for the purpose; the rest of the stop (its
    // gate, bay markers and passenger groups) belongs to a level and goes.
    StopWiring wiring;
    wiring.night = night;
    wiring.kerb = stopKerbDistance(map);
    wiring.laneSide = stopBayShift(map);
    wiring.sidewalk = map.sidewalk;
    GameObject* holder = w.createObject("MenuStop");
    GameObject* built = buildStop(w, holder, 0, stop.name, out.bay, out.forward, wiring);
    if (GameObject* shelter = built->find("Shelter")) shelter->setParent(holder, true);
    w.destroy(built);

    GameObject* people = w.createObject("People", holder);
    people->setPosition(out.bay + out.kerbSide * (wiring.kerb + 1.2f) + Vec3{0, wiring.sidewalkHeight, 0});
    people->setRotation(Quat::euler(0, yawOf(out.forward), 0));
    waiting(w, people);

    if (withBus) {
        GameObject* bus = w.createObject("MenuBus", holder);
        bus->setPosition(out.bay);
        bus->setRotation(Quat::euler(0, yawOf(out.forward), 0));
        buildBusLook(w, bus, buses::kBuses[0], night);
    }
    return out;
}

}  // namespace sl
