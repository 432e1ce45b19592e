#include "content/CityBuilder.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/movers/SignalStopLine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/PointLight.h"
#include "platform/visual/SceneLighting.h"
#include "traffic/ChowkSignalManager.h"

namespace sl {

namespace {

constexpr MeshColor kAsphalt{0.22f, 0.22f, 0.24f, 1};
constexpr MeshColor kKerb{0.62f, 0.62f, 0.6f, 1};
constexpr MeshColor kSidewalk{0.72f, 0.7f, 0.66f, 1};
constexpr MeshColor kGrass{0.33f, 0.52f, 0.27f, 1};
constexpr MeshColor kWater{0.16f, 0.38f, 0.62f, 1};
constexpr MeshColor kCone{0.95f, 0.45f, 0.1f, 1};
constexpr MeshColor kPole{0.3f, 0.3f, 0.32f, 1};
constexpr MeshColor kLampOn{1.0f, 0.9f, 0.65f, 1};
constexpr MeshColor kWindow{1.0f, 0.85f, 0.45f, 1};
constexpr MeshColor kDayWindow{0.2f, 0.26f, 0.34f, 1};

GameObject* box(World& w, GameObject* parent, const std::string& name, Vec3 centre, Vec3 size, MeshColor color,
                bool collider, float yawDeg = 0) {
    GameObject* o = w.createObject(name, parent);
    o->setLocalPosition(centre);
    if (yawDeg != 0) o->setLocalRotation(Quat::euler(0, yawDeg, 0));
    auto* m = o->addComponent<MeshRenderer>();
    m->size = size;
    m->color = color;
    if (collider) o->addComponent<BoxCollider>()->size = size;
    return o;
}

float yawOf(Vec3 d) { return std::atan2(d.x, d.z) * kRad2Deg; }

void buildRoads(World& w, GameObject* root, const MapLayout& map, bool night) {
    GameObject* roads = w.createObject("Roads", root);
    const float half = map.roadWidth * 0.5f;
    for (size_t i = 0; i < map.roads.size(); ++i) {
        const MapRoad& r = map.roads[i];
        Vec3 a = map.nodes[r.a].position, b = map.nodes[r.b].position;
        Vec3 d = (b - a).normalized();
        Vec3 right = cross(Vec3::up(), d);
        float yaw = yawOf(d);
        GameObject* road = w.createObject("Road " + map.nodes[r.a].id + "-" + map.nodes[r.b].id, roads);
        box(w, road, "Asphalt", lerp(a, b, 0.5f) + Vec3{0, 0.01f, 0}, {map.roadWidth, 0.02f, r.length + map.roadWidth},
            kAsphalt, false, yaw);
        // Kerbs and sidewalks stop short of the junctions; a dead end keeps its end open.
        float startCut = map.nodes[r.a].deadEnd ? 0 : half + map.sidewalk;
        float endCut = map.nodes[r.b].deadEnd ? 0 : half + map.sidewalk;
        float len = r.length - startCut - endCut;
        if (len <= 1) continue;
        Vec3 mid = a + d * (startCut + len * 0.5f);
        for (int side : {-1, 1}) {
            Vec3 kerb = mid + right * (float(side) * (half + 0.2f));
            box(w, road, side > 0 ? "Kerb right" : "Kerb left", kerb + Vec3{0, map.kerbHeight * 0.5f, 0},
                {0.4f, map.kerbHeight, len}, kKerb, true, yaw);
            Vec3 walk = mid + right * (float(side) * (half + 0.4f + map.sidewalk * 0.5f));
            box(w, road, "Sidewalk", walk + Vec3{0, 0.1f, 0}, {map.sidewalk, 0.2f, len}, kSidewalk, false, yaw);
            // Street lights along the right-hand sidewalk of each direction.
            for (float s = 20; s < len - 5; s += 45) {
                Vec3 p = a + d * (startCut + s) + right * (float(side) * (half + 1.2f));
                GameObject* pole = box(w, road, "StreetLight", p + Vec3{0, 3.5f, 0}, {0.25f, 7, 0.25f}, kPole, false);
                GameObject* lamp = box(w, pole, "Lamp", {0, 3.6f, 0}, {0.7f, 0.25f, 0.7f}, kLampOn, false);
                // Street lights burn at night only.
                lamp->getComponent<MeshRenderer>()->emissive = night;
                if (night) lamp->addComponent<PointLight>()->range = 22;
            }
        }
    }
}

void buildBuildings(World& w, GameObject* root, const MapLayout& map, bool night) {
    GameObject* holder = w.createObject("Buildings", root);
    Random rnd(uint64_t(map.buildingSeed));
    // Fill each grid cell bounded by roads, set back behind the sidewalks.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (auto& n : map.nodes) {
        if (n.deadEnd) continue;
        minX = std::min(minX, n.position.x), maxX = std::max(maxX, n.position.x);
        minZ = std::min(minZ, n.position.z), maxZ = std::max(maxZ, n.position.z);
    }
    const float setback = map.roadWidth * 0.5f + map.sidewalk + 3;
    std::vector<float> xs, zs;
    for (auto& n : map.nodes)
        if (!n.deadEnd) xs.push_back(n.position.x), zs.push_back(n.position.z);
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::sort(zs.begin(), zs.end());
    zs.erase(std::unique(zs.begin(), zs.end()), zs.end());
    int count = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i)
        for (size_t j = 0; j + 1 < zs.size(); ++j) {
            float x0 = xs[i] + setback, x1 = xs[i + 1] - setback, z0 = zs[j] + setback, z1 = zs[j + 1] - setback;
            for (float x = x0; x + 20 <= x1; x += 34)
                for (float z = z0; z + 20 <= z1; z += 34) {
                    // Only the ring facing the streets; the middle of a block is a park.
                    bool edge = x - x0 < 30 || x1 - x < 50 || z - z0 < 30 || z1 - z < 50;
                    if (!edge) continue;
                    float h = rnd.range(10.0f, 42.0f);
                    float wdt = rnd.range(16.0f, 24.0f), dep = rnd.range(16.0f, 24.0f);
                    MeshColor c{rnd.range(0.45f, 0.8f), rnd.range(0.42f, 0.7f), rnd.range(0.4f, 0.65f), 1};
                    GameObject* b = box(w, holder, "Building " + std::to_string(++count),
                                        {x + wdt * 0.5f, h * 0.5f, z + dep * 0.5f}, {wdt, h, dep}, c, true);
                    for (float wy = 4; wy < h - 2; wy += 7) {
                        GameObject* win = box(w, b, "Windows", {0, wy - h * 0.5f, -dep * 0.5f - 0.05f},
                                              {wdt * 0.8f, 1.6f, 0.1f}, night ? kWindow : kDayWindow, false);
                        // Lit from inside at night; plain glass by day.
                        win->getComponent<MeshRenderer>()->emissive = night;
                    }
                }
        }
    (void)minX, (void)maxX, (void)minZ, (void)maxZ;
}

void buildIntersections(World& w, GameObject* root, const MapLayout& map, City& city) {
    GameObject* holder = w.createObject("Intersections", root);
    city.intersections.assign(map.nodes.size(), nullptr);
    city.heads.assign(map.nodes.size(), {});
    const float half = map.roadWidth * 0.5f;
    for (size_t n = 0; n < map.nodes.size(); ++n) {
        const MapNode& node = map.nodes[n];
        if (node.signal == 0) continue;
        GameObject* chowk = w.createObject("Chowk " + node.id, holder);
        chowk->setLocalPosition(node.position);
        for (int ri : node.roads) {
            const MapRoad& r = map.roads[ri];
            int from = r.a == int(n) ? r.b : r.a;
            Vec3 in = map.direction(from, int(n));  // travel direction of arriving traffic
            Vec3 right = cross(Vec3::up(), in);
            GameObject* head = w.createObject("Head from " + map.nodes[from].id, chowk);
            // On the arriving traffic's right, just before the junction, facing it.
            head->setPosition(node.position - in * (half + 1.5f) + right * (half + 1.0f));
            head->setRotation(Quat::euler(0, yawOf(-in), 0));
            // The lamps come first: the signal rotation and the red-light rules address them as the
            // head's children 0, 1 and 2.
            const MeshColor lamps[] = {{0.95f, 0.1f, 0.1f, 1}, {1, 0.8f, 0.1f, 1}, {0.1f, 0.9f, 0.3f, 1}};
            const char* names[] = {"Red", "Yellow", "Green"};
            for (int k = 0; k < 3; ++k) {
                GameObject* lamp = box(w, head, names[k], {0, 4.6f - 0.45f * float(k), 0.15f}, {0.35f, 0.35f, 0.1f},
                                       lamps[k], false);
                lamp->getComponent<MeshRenderer>()->emissive = true;
                lamp->setActive(k == 0);
            }
            box(w, head, "Pole", {0, 2, 0}, {0.2f, 4, 0.2f}, kPole, false);
            // The stop line across the arriving lane: a trigger the bus's look-ahead rays see.
            GameObject* line = w.createObject("Stop line", head);
            line->setTag("sigstop");
            line->setPosition(node.position - in * (half + 1.0f) + right * (map.laneWidth * 0.5f) + Vec3{0, 1, 0});
            line->setRotation(Quat::euler(0, yawOf(in), 0));
            auto* trig = line->addComponent<BoxCollider>();
            trig->size = {map.laneWidth, 2, 0.5f};
            trig->isTrigger = true;
            // Traffic stops short of it while the head shows red or yellow.
            auto* stop = line->addComponent<SignalStopLine>();
            stop->stopLamps = {ObjRef(head->child(0)), ObjRef(head->child(1))};
            stop->width = map.laneWidth;
            city.heads[n].push_back(head);
        }
        auto* mgr = chowk->addComponent<ChowkSignalManager>();
        mgr->signalChowkType = node.signal;
        mgr->greenLightDelay = 12;
        mgr->YellowLightDelay = 3;
        mgr->RedLightDelay = 12;
        city.intersections[n] = chowk;
    }
}

}  // namespace

Vec3 stopBayCentre(const MapLayout& map, const MapStop& stop) { return map.lanePoint(stop.place); }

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
    box(w, city.root, "Ground", {220, -0.5f, 220}, {2400, 1, 2400}, kGrass, true);
    buildRoads(w, city.root, map, night);
    buildBuildings(w, city.root, map, night);
    buildIntersections(w, city.root, map, city);
    GameObject* waterHolder = w.createObject("Water", city.root);
    for (auto& b : map.water) {
        GameObject* o = box(w, waterHolder, "Lake", {b.centre.x, 0.05f, b.centre.z}, {b.size.x, 0.1f, b.size.z}, kWater,
                            false);
        o->setTag("water");
        auto* t = o->addComponent<BoxCollider>();
        t->size = {b.size.x, 3, b.size.z};
        t->isTrigger = true;
    }
    GameObject* obstacles = w.createObject("Obstacles", city.root);
    for (auto& b : map.obstacles) {
        GameObject* o = box(w, obstacles, "Barrier", b.centre, b.size, kCone, true);
        o->setTag("over");
    }
    return city;
}

}  // namespace sl
