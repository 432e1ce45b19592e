#include "content/CityBuilder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>

#include "content/DetailRange.h"
#include "content/MeshParts.h"
#include "content/StopPrefab.h"
#include "content/TrafficPrefab.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/movers/SignalStopLine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/PointLight.h"
#include "platform/visual/SceneLighting.h"
#include "traffic/ChowkSignalManager.h"
#include "traffic/SignalHead.h"

namespace sl {

namespace {

constexpr MeshColor kAsphalt{0.24f, 0.24f, 0.26f, 1};
constexpr MeshColor kJunction{0.23f, 0.23f, 0.25f, 1};
constexpr MeshColor kPaintWhite{0.92f, 0.92f, 0.9f, 1};
constexpr MeshColor kPaintYellow{0.96f, 0.8f, 0.15f, 1};
constexpr MeshColor kKerb{0.66f, 0.66f, 0.64f, 1};
constexpr MeshColor kSidewalk{0.74f, 0.71f, 0.66f, 1};
constexpr MeshColor kGrass{0.36f, 0.56f, 0.29f, 1};
constexpr MeshColor kWater{0.16f, 0.38f, 0.62f, 1};
constexpr MeshColor kCone{0.95f, 0.45f, 0.1f, 1};
constexpr MeshColor kPole{0.28f, 0.3f, 0.32f, 1};
constexpr MeshColor kSignalBody{0.12f, 0.13f, 0.14f, 1};
constexpr MeshColor kLampOn{1.0f, 0.9f, 0.65f, 1};
constexpr MeshColor kLampOff{0.82f, 0.82f, 0.78f, 1};
constexpr MeshColor kDayGlass{0.32f, 0.42f, 0.52f, 1};
constexpr MeshColor kDayGlassHigh{0.45f, 0.56f, 0.66f, 1};
constexpr MeshColor kDarkGlass{0.1f, 0.12f, 0.16f, 1};
constexpr MeshColor kRoof{0.42f, 0.42f, 0.43f, 1};
constexpr MeshColor kTrunk{0.4f, 0.28f, 0.18f, 1};
constexpr MeshColor kLeaves[] = {{0.24f, 0.5f, 0.2f, 1}, {0.3f, 0.56f, 0.22f, 1}, {0.2f, 0.44f, 0.24f, 1}};
// Facades: brick, cream, sand, pale grey, terracotta, pale blue, ochre, white.
constexpr MeshColor kFacades[] = {{0.66f, 0.34f, 0.27f, 1}, {0.9f, 0.86f, 0.74f, 1},  {0.82f, 0.72f, 0.55f, 1},
                                  {0.7f, 0.72f, 0.74f, 1},  {0.78f, 0.48f, 0.34f, 1}, {0.62f, 0.74f, 0.82f, 1},
                                  {0.86f, 0.7f, 0.38f, 1},  {0.93f, 0.93f, 0.9f, 1}};
constexpr MeshColor kShopColours[] = {{0.8f, 0.15f, 0.15f, 1}, {0.1f, 0.45f, 0.75f, 1}, {0.15f, 0.55f, 0.3f, 1},
                                      {0.95f, 0.6f, 0.1f, 1},  {0.5f, 0.25f, 0.6f, 1},  {0.1f, 0.6f, 0.6f, 1}};
constexpr const char* kShopNames[] = {"CAFE",    "BAKERY", "BOOKS", "PHARMACY", "MARKET", "PIZZA",
                                      "FLOWERS", "SHOES",  "BANK",  "HOTEL",    "DINER",  "TOYS"};
constexpr MeshColor kNightWindows[] = {{1.0f, 0.85f, 0.5f, 1}, {1.0f, 0.75f, 0.4f, 1}, {0.9f, 0.92f, 1.0f, 1}};

// Road paint and the ground it lies on, at heights that keep them apart in the depth buffer.
constexpr float kRoadY = 0.02f;
constexpr float kPaintY = 0.04f;
constexpr float kSidewalkY = 0.2f;
constexpr float kGroundSize = 2400;
constexpr float kGrassTile = 200;
constexpr float kGrassDrop = 0.03f;
constexpr float kKerbWidth = 0.4f;
// Where a crossing's zebra starts, from the junction's edge, and the height of the kerb dropped
// beside it: a step a bus rolls over, onto a sidewalk it can leave the same way.
constexpr float kCrossingFromJunction = 1.6f;
constexpr float kDroppedKerb = 0.1f;

// Guard rails: how far behind the sidewalk, how far on along a side road, how high the solid part.
constexpr float kRailSetback = 0.8f;
constexpr float kRailRun = 24.0f;
constexpr float kRailHeight = 1.2f;
constexpr float kRailPiece = 12.0f;
constexpr MeshColor kRail{0.72f, 0.74f, 0.76f, 1};
constexpr MeshColor kBoardRed{0.85f, 0.12f, 0.1f, 1};
constexpr MeshColor kBoardWhite{0.95f, 0.95f, 0.95f, 1};

constexpr float kFloor = 3.2f;
constexpr float kParapet = 0.7f;
constexpr float kShopFloor = 4.2f;

float yawOf(Vec3 d) { return std::atan2(d.x, d.z) * kRad2Deg; }

// The city's static geometry, sorted into square cells, a mesh per cell and kind: the masses of
// the buildings (they cast the shadows), what lies flat on the ground, the fine detail laid over
// the walls, the props on the sidewalks, and what glows. A few hundred big meshes instead of
// thousands of boxes; a cell out of view is skipped whole, and detail and props far from the bus
// are switched off (DetailRange).
class CityMeshes {
public:
    enum Kind { Mass, Flat, Detail, Props, Glow, kKinds };

    MeshBuilder& at(Vec3 p, Kind k) {
        const std::pair<int, int> key{int(std::floor(p.x / kCell)), int(std::floor(p.z / kCell))};
        return cells_[key][size_t(k)];
    }

    void attach(World& w, GameObject* parent, bool night) {
        auto* range = parent->addComponent<DetailRange>();
        for (auto& [key, kinds] : cells_) {
            const std::string cell = std::to_string(key.first) + "," + std::to_string(key.second);
            const Vec3 centre{(float(key.first) + 0.5f) * kCell, 0, (float(key.second) + 0.5f) * kCell};
            if (!kinds[Mass].empty()) kinds[Mass].attach(w, parent, "Block " + cell);
            if (!kinds[Flat].empty()) kinds[Flat].attach(w, parent, "Ground " + cell, false, false);
            // The walls' detail and the lit windows face sideways: the map from above goes without.
            if (!kinds[Detail].empty())
                range->add(kinds[Detail].attach(w, parent, "Detail " + cell, false, false, false), centre);
            if (!kinds[Props].empty()) range->add(kinds[Props].attach(w, parent, "Props " + cell), centre);
            // Lit windows and lamps, the night's only.
            if (!kinds[Glow].empty()) kinds[Glow].attach(w, parent, "Windows", night, false, false);
        }
    }

private:
    static constexpr float kCell = 60;
    std::map<std::pair<int, int>, std::array<MeshBuilder, kKinds>> cells_;
};

// A flat rectangle on the ground along direction d (unit, horizontal) from `from`, `length` long,
// offset sideways from `left` to `right` (metres to the right of the line), at height y.
void strip(MeshBuilder& b, Vec3 from, Vec3 d, float length, float left, float right, float y, MeshColor c) {
    const Vec3 r = cross(Vec3::up(), d);
    const Vec3 a = from + r * left, e = from + r * right;
    const Vec3 up{0, y, 0};
    b.quad(a + up, e + up, e + d * length + up, a + d * length + up, c, Vec3::up());
}

GameObject* collider(World& w, GameObject* parent, const std::string& name, Vec3 centre, Vec3 size, float yawDeg) {
    GameObject* o = w.createObject(name, parent);
    o->setLocalPosition(centre);
    if (yawDeg != 0) o->setLocalRotation(Quat::euler(0, yawDeg, 0));
    o->addComponent<BoxCollider>()->size = size;
    return o;
}

// A post standing on the ground at `foot`: round and smooth, so that a bus grazing it with its
// side is turned along it and slides on rather than being caught on an edge or held by it.
GameObject* post(World& w, GameObject* parent, const std::string& name, Vec3 foot, float radius, float height) {
    GameObject* o = w.createObject(name, parent);
    o->setLocalPosition(foot + Vec3{0, height * 0.5f, 0});
    auto* c = o->addComponent<CapsuleCollider>();
    c->radius = radius;
    c->height = height;
    c->friction = 0.1f;
    return o;
}

GameObject* paved(World& w, GameObject* parent, const std::string& name, Vec3 centre, Vec3 size, float yawDeg,
                  MeshColor c, bool solid) {
    GameObject* o = w.createObject(name, parent);
    o->setLocalPosition(centre);
    if (yawDeg != 0) o->setLocalRotation(Quat::euler(0, yawDeg, 0));
    auto* m = o->addComponent<MeshRenderer>();
    m->size = size;
    m->color = c;
    if (solid) o->addComponent<BoxCollider>()->size = size;
    return o;
}

// The parts of a road between the junctions: how far from each end the kerbs start.
struct RoadSpan {
    Vec3 a, d, right;
    float start, end;  // distances from a
    float yaw;
};

RoadSpan spanOf(const MapLayout& map, const MapRoad& r) {
    const float half = map.roadWidth * 0.5f;
    RoadSpan s;
    s.a = map.nodes[size_t(r.a)].position;
    const Vec3 b = map.nodes[size_t(r.b)].position;
    s.d = (b - s.a).normalized();
    s.right = cross(Vec3::up(), s.d);
    s.start = map.nodes[size_t(r.a)].deadEnd ? 0 : half + map.sidewalk + kKerbWidth;
    s.end = r.length - (map.nodes[size_t(r.b)].deadEnd ? 0 : half + map.sidewalk + kKerbWidth);
    s.yaw = yawOf(s.d);
    return s;
}

void tree(MeshBuilder& b, Vec3 at, Random& rnd) {
    const float h = rnd.range(2.2f, 3.0f);
    b.place(at, rnd.range(0.0f, 90.0f));
    b.box({0, h * 0.5f, 0}, {0.22f, h, 0.22f}, kTrunk);
    const MeshColor leaf = kLeaves[size_t(rnd.range(0, 3))];
    const float r = rnd.range(1.3f, 1.8f);
    b.cone({0, h - 0.4f, 0}, r, 2.2f, leaf, 7);
    b.cone({0, h + 0.9f, 0}, r * 0.75f, 1.9f, shade(leaf, 1.12f), 7);
    b.place({});
}

void bench(MeshBuilder& b, Vec3 at, float yawDeg) {
    const MeshColor wood{0.55f, 0.36f, 0.2f, 1}, iron{0.15f, 0.15f, 0.16f, 1};
    b.place(at, yawDeg);
    b.box({0, 0.45f, 0}, {1.6f, 0.06f, 0.45f}, wood);
    b.box({0, 0.75f, 0.2f}, {1.6f, 0.35f, 0.05f}, wood);
    for (float x : {-0.7f, 0.7f}) b.box({x, 0.22f, 0.05f}, {0.06f, 0.45f, 0.45f}, iron);
    b.place({});
}

// A litter bin: a green drum.
void litterBin(MeshBuilder& b, Vec3 at, float yawDeg) {
    b.place(at, yawDeg);
    b.cylinder({0, 0.46f, 0}, 1, 0.25f, 0.92f, {0.16f, 0.36f, 0.22f, 1}, 6);
    b.place({});
}

// A pillar post box, red with a slot facing the road (local +z).
void postBox(MeshBuilder& b, Vec3 at, float yawDeg) {
    b.place(at, yawDeg);
    b.cylinder({0, 0.65f, 0}, 1, 0.3f, 1.3f, {0.78f, 0.08f, 0.07f, 1}, 6);
    b.box({0, 1.02f, 0.27f}, {0.3f, 0.05f, 0.04f}, {0.05f, 0.05f, 0.05f, 1});
    b.place({});
}

// Wear on a piece of road from `from` along d: oil dripped down the middle of a lane, now and
// then a patched repair with its seams and a manhole cover. Small pieces only: a strip the length
// of the road is a second layer of pixels over all the asphalt in view.
// Laid between the asphalt and the paint; the patch and the cover stay within a lane, between
// `clearFrom` and `clearTo` along the piece, off the lines and the crossings, where nothing of the
// same mesh lies over them.
void roadWear(MeshBuilder& flat, Random& rnd, Vec3 from, Vec3 d, float length, float clearFrom, float clearTo,
              const MapLayout& map) {
    constexpr float kWearY = (kRoadY + kPaintY) * 0.5f;
    const MeshColor oil = shade(kAsphalt, 0.8f);
    const MeshColor patch = shade(kAsphalt, 0.74f), seam = shade(kAsphalt, 1.3f);
    const float lane = map.laneWidth * 0.5f;
    const Vec3 across = cross(Vec3::up(), d);
    const float side = rnd.range(0, 2) ? 1.0f : -1.0f;
    // Oil in the lane the patch is in (over it, never under: a face under another of the same mesh
    // reads as one turned in), the cover in the other.
    if (clearTo - clearFrom > 2)
        for (int k = rnd.range(0, 4); k > 0; --k) {
            const Vec3 c = from + d * rnd.range(clearFrom + 1, clearTo - 1) +
                           across * (side * (lane + rnd.range(-0.3f, 0.3f))) + Vec3{0, kWearY + 0.003f, 0};
            flat.disc(c, 1, rnd.range(0.3f, 0.6f), oil, 5, 1);
        }
    if (rnd.range(0, 3) != 0 && clearTo - clearFrom > 8) {
        // A rectangle of newer, darker asphalt with lighter seams round it, in one lane.
        const float l = rnd.range(2.5f, 6.0f), wide = rnd.range(1.5f, 3.2f);
        const float at = rnd.range(clearFrom + 0.1f, clearTo - l - 0.1f);
        const float inLane = rnd.range(0.2f, map.laneWidth - 0.2f - wide);
        const float x = side > 0 ? inLane : -inLane - wide;
        const Vec3 o = from + d * at;
        strip(flat, o, d, l, x, x + wide, kWearY + 0.002f, patch);
        strip(flat, o - d * 0.06f, d, 0.06f, x - 0.06f, x + wide + 0.06f, kWearY + 0.002f, seam);
        strip(flat, o + d * l, d, 0.06f, x - 0.06f, x + wide + 0.06f, kWearY + 0.002f, seam);
        strip(flat, o, d, l, x - 0.06f, x, kWearY + 0.002f, seam);
        strip(flat, o, d, l, x + wide, x + wide + 0.06f, kWearY + 0.002f, seam);
    }
    if (rnd.range(0, 2) == 0 && clearTo - clearFrom > 2) {
        const Vec3 c = from + d * rnd.range(clearFrom + 1, clearTo - 1) +
                       across * (-side * (lane + rnd.range(-0.4f, 0.4f))) + Vec3{0, kWearY + 0.004f, 0};
        flat.disc(c, 1, 0.36f, shade(kAsphalt, 0.55f), 8, 1);
        flat.disc(c + Vec3{0, 0.002f, 0}, 1, 0.28f, shade(kAsphalt, 0.8f), 8, 1);
    }
}

// A street lamp on the kerb side of the sidewalk, its arm out over the road (local -x).
void streetLamp(MeshBuilder& solid, MeshBuilder& glow, Vec3 at, float yawDeg, bool night) {
    solid.place(at, yawDeg);
    solid.box({0, 3.5f, 0}, {0.18f, 7, 0.18f}, kPole);
    solid.box({-0.9f, 6.95f, 0}, {1.8f, 0.1f, 0.1f}, kPole);
    solid.box({-1.7f, 6.9f, 0}, {0.7f, 0.16f, 0.34f}, kPole);
    solid.place({});
    MeshBuilder& lens = night ? glow : solid;
    lens.place(at, yawDeg);
    lens.box({-1.7f, 6.8f, 0}, {0.6f, 0.05f, 0.28f}, night ? kLampOn : kLampOff);
    lens.place({});
}

// Lanes, kerbs and sidewalks, trees, benches and lamps along each road; asphalt and corners at
// each junction; centre and lane lines.
// The kerbs round a junction's corners: each road's kerbs run on to the junction's edge, dropped
// to a step the bus can roll over where the crossing meets the sidewalk, and a side without a road
// is kerbed straight across.
void junctionKerbs(World& w, GameObject* kerbs, const MapLayout& map, const MapNode& n) {
    const float half = map.roadWidth * 0.5f;
    const Vec3 axes[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& d : axes) {
        bool road = false;
        for (int ri : n.roads) {
            const MapRoad& r = map.roads[size_t(ri)];
            const Vec3 other = map.nodes[size_t(r.a == map.nodeIndex(n.id) ? r.b : r.a)].position;
            if (dot((other - n.position).normalized(), d) > 0.9f) road = true;
        }
        const float yaw = yawOf(d);
        if (!road) {
            paved(w, kerbs, "Kerb across",
                  n.position + d * (half + kKerbWidth * 0.5f) + Vec3{0, map.kerbHeight * 0.5f, 0},
                  {map.roadWidth + 2 * kKerbWidth, map.kerbHeight, kKerbWidth}, yaw, kKerb, true);
            continue;
        }
        const Vec3 right = cross(Vec3::up(), d);
        const float full = kCrossingFromJunction;
        const float dropped = map.sidewalk + kKerbWidth - full;
        for (float side : {-1.0f, 1.0f}) {
            const Vec3 edge = n.position + right * (side * (half + kKerbWidth * 0.5f));
            paved(w, kerbs, "Corner kerb", edge + d * (half + full * 0.5f) + Vec3{0, map.kerbHeight * 0.5f, 0},
                  {kKerbWidth, map.kerbHeight, full}, yaw, kKerb, true);
            if (dropped > 0.1f)
                paved(w, kerbs, "Dropped kerb",
                      edge + d * (half + full + dropped * 0.5f) + Vec3{0, kDroppedKerb * 0.5f, 0},
                      {kKerbWidth, kDroppedKerb, dropped}, yaw, kKerb, true);
        }
    }
}

void buildRoads(World& w, GameObject* root, CityMeshes& mesh, const MapLayout& map, bool night) {
    GameObject* kerbs = w.createObject("Kerbs", root);
    // Lamp posts, trees and benches: solid, so the bus meets them as it meets a kerb.
    GameObject* solids = w.createObject("Street furniture", root);
    GameObject* lights = night ? w.createObject("StreetLights", root) : nullptr;
    Random rnd(uint64_t(map.buildingSeed) * 31 + 5);
    // The wear, the bins and the post boxes draw on their own, so the trees and benches stand
    // where they always did.
    Random wear(uint64_t(map.buildingSeed) * 613 + 3), kit(uint64_t(map.buildingSeed) * 887 + 1);
    const float half = map.roadWidth * 0.5f;
    const float lane = map.laneWidth;
    const float walkIn = half + kKerbWidth, walkOut = walkIn + map.sidewalk;
    for (const MapRoad& r : map.roads) {
        const RoadSpan s = spanOf(map, r);
        const float junctionA = map.nodes[size_t(r.a)].deadEnd ? 0 : half;
        const float junctionB = r.length - (map.nodes[size_t(r.b)].deadEnd ? 0 : half);
        // Asphalt in pieces of a cell or so, each filed in the cell it lies in.
        for (float t = junctionA; t < junctionB - 0.01f; t += 40) {
            const float len = std::min(40.0f, junctionB - t);
            const Vec3 p = s.a + s.d * t;
            MeshBuilder& flat = mesh.at(p + s.d * (len * 0.5f), CityMeshes::Flat);
            // Lane edges solid, the centre dashed, none across the junctions.
            strip(flat, p, s.d, len, lane - 0.08f, lane + 0.08f, kPaintY, kPaintWhite);
            strip(flat, p, s.d, len, -lane - 0.08f, -lane + 0.08f, kPaintY, kPaintWhite);
            for (float k = 0; k < len; k += 6) {
                const float from = t + k;
                if (from < junctionA + 5 || from > junctionB - 8) continue;
                strip(flat, s.a + s.d * from, s.d, std::min(3.0f, junctionB - from), -0.08f, 0.08f, kPaintY,
                      kPaintWhite);
            }
            // Wear and patches keep 6 m off the junctions' crossings and stop lines.
            roadWear(mesh.at(p + s.d * (len * 0.5f), CityMeshes::Detail), wear, p, s.d, len,
                     std::max(0.0f, junctionA + 6 - t), std::min(len, junctionB - 6 - t), map);
        }
        // The asphalt, kerbs and sidewalks are long boxes: boxes are drawn together, culled on
        // their own and without their hidden faces, which a merged mesh cannot do.
        const Vec3 roadMid = s.a + s.d * ((junctionA + junctionB) * 0.5f);
        paved(w, kerbs, "Asphalt", roadMid + Vec3{0, kRoadY * 0.5f, 0}, {map.roadWidth, kRoadY, junctionB - junctionA},
              s.yaw, kAsphalt, false);
        const float len = s.end - s.start;
        if (len <= 1) continue;
        for (int side : {-1, 1}) {
            const float sd = float(side);
            const Vec3 mid = s.a + s.d * (s.start + len * 0.5f);
            paved(w, kerbs, side > 0 ? "Kerb right" : "Kerb left",
                  mid + s.right * (sd * (half + kKerbWidth * 0.5f)) + Vec3{0, map.kerbHeight * 0.5f, 0},
                  {kKerbWidth, map.kerbHeight, len}, s.yaw, kKerb, true);
            paved(w, kerbs, "Sidewalk",
                  mid + s.right * (sd * (walkIn + map.sidewalk * 0.5f)) + Vec3{0, kSidewalkY * 0.5f, 0},
                  {map.sidewalk, kSidewalkY, len}, s.yaw, kSidewalk, true);
            // Street lights on the kerb side of the sidewalk, trees and benches between them.
            const float lampYaw = s.yaw + (side > 0 ? 0.0f : 180.0f);
            for (float t = 20; t < len - 5; t += 45) {
                const Vec3 p = s.a + s.d * (s.start + t) + s.right * (sd * (walkIn + 0.5f));
                streetLamp(mesh.at(p, CityMeshes::Props), mesh.at(p, CityMeshes::Glow), p, lampYaw, night);
                post(w, solids, "Lamp post", p, 0.12f, 7);
                if (kit.range(0, 3) == 0) {
                    // A little further from the kerb than the post, clear of a bus's overhang.
                    const Vec3 at = p + s.d * 1.6f + s.right * (sd * 0.4f) + Vec3{0, kSidewalkY, 0};
                    litterBin(mesh.at(at, CityMeshes::Detail), at, lampYaw);
                    post(w, solids, "Litter bin", at, 0.24f, 0.95f);
                }
                if (night) {
                    GameObject* l = w.createObject("StreetLight", lights);
                    l->setPosition(p - s.right * (sd * 1.7f) + Vec3{0, 6.6f, 0});
                    l->addComponent<PointLight>()->range = 22;
                }
            }
            for (float t = 42; t < len - 8; t += 45) {
                const Vec3 p = s.a + s.d * (s.start + t) + s.right * (sd * (walkOut - 1.0f)) + Vec3{0, kSidewalkY, 0};
                // No tree in front of a stop's shelter.
                bool nearStop = false;
                for (const MapStop& st : map.stops)
                    if (distance(stopBayCentre(map, st), p) < 16) nearStop = true;
                if (nearStop) continue;
                tree(mesh.at(p, CityMeshes::Props), p, rnd);
                post(w, solids, "Tree", p, 0.15f, 3);
                if (rnd.range(0, 3) == 0) {
                    const Vec3 at = p + s.d * 3.0f - s.right * (sd * 0.6f);
                    bench(mesh.at(p, CityMeshes::Props), at, lampYaw + 90);
                    collider(w, solids, "Bench", at + Vec3{0, 0.45f, 0}, {1.6f, 0.9f, 0.5f}, lampYaw + 90);
                } else if (kit.range(0, 4) == 0) {
                    const Vec3 at = p - s.d * 3.0f;
                    postBox(mesh.at(at, CityMeshes::Detail), at, lampYaw + 90);
                    post(w, solids, "Post box", at, 0.3f, 1.3f);
                }
            }
        }
    }
    // Junction squares, and sidewalk corners where two sidewalks meet.
    for (const MapNode& n : map.nodes) {
        if (n.deadEnd) continue;
        paved(w, kerbs, "Junction", n.position + Vec3{0, kRoadY * 0.5f, 0}, {map.roadWidth, kRoadY, map.roadWidth}, 0,
              kJunction, false);
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                const Vec3 c =
                    n.position + Vec3{sx * (half + (walkOut - half) * 0.5f), 0, sz * (half + (walkOut - half) * 0.5f)};
                paved(w, kerbs, "Corner", c + Vec3{0, kSidewalkY * 0.5f, 0},
                      {walkOut - half, kSidewalkY, walkOut - half}, 0, kSidewalk, true);
            }
        junctionKerbs(w, kerbs, map, n);
    }
}

// Zebra stripes across the road just behind each stop line, and the stop line itself.
void crossingPaint(MeshBuilder& flat, const MapLayout& map, Vec3 node, Vec3 in) {
    const float half = map.roadWidth * 0.5f;
    const Vec3 right = cross(Vec3::up(), in);
    strip(flat, node - in * (half + 1.2f), in, 0.45f, 0, half, kPaintY, kPaintWhite);
    const Vec3 from = node - in * (half + 4.6f);
    for (float x = -half + 0.6f; x < half - 0.4f; x += 1.0f)
        strip(flat, from + right * x, in, 3.0f, 0, 0.5f, kPaintY, kPaintWhite);
}

// One building in its own space, the street side facing +z: windows on every face, a shop front
// at street level on the street side, a parapet and roof kit or a pitched roof.
struct BuildingLook {
    float width, depth;
    int floors;
    MeshColor facade;
    bool pitched;
    int shop;              // index into the shop names, or -1
    bool pillarsAllRound;  // window pillars on every face, not just the street's
};

// A sign standing out from the wall, read by those coming along the street from either way: a
// board in the shop's colour with its initial in white on both faces. `at` is where it meets the
// wall; the wall runs along d, `outward` points off it. Walls are drawn along the building's axes.
void bladeSign(MeshBuilder& b, Vec3 at, Vec3 d, Vec3 outward, MeshColor colour, const std::string& initial) {
    auto size = [&](float along, float up, float out) {
        const Vec3 a{std::fabs(d.x), 0, std::fabs(d.z)}, o{std::fabs(outward.x), 0, std::fabs(outward.z)};
        return a * along + o * out + Vec3{0, up, 0};
    };
    const Vec3 board = at + outward * 0.45f;
    b.box(board, size(0.08f, 0.75f, 0.75f), colour);
    for (float face : {1.0f, -1.0f}) b.text(initial, board + d * (face * 0.044f), outward * -face, 0.09f, {1, 1, 1, 1});
}

// What lies on a wall from p0 to p1 in building space (the outside on the right walking from p0
// to p1); the wall itself is the building's box. Cheap to draw: one band of glass per floor laid
// over the wall, and one pillar per window gap laid over the bands from the first floor to the
// last, so a face costs a few dozen triangles however many windows it shows. At night runs of
// two or three windows light up in the glowing mesh.
void facade(MeshBuilder& solid, MeshBuilder& detail, MeshBuilder& glow, Random& rnd, Vec3 p0, Vec3 p1, float top,
            float parapet, const BuildingLook& look, bool night, bool shopFront, bool pillars) {
    const Vec3 along = p1 - p0;
    const float length = along.length();
    const Vec3 d = along / length;
    const Vec3 outward = cross(Vec3::up(), d);
    auto wall = [&](float a, float b, float y0, float y1, float out, MeshColor c, MeshBuilder& m) {
        const Vec3 o = outward * out;
        m.quad(p0 + d * a + Vec3{0, y0, 0} + o, p0 + d * b + Vec3{0, y0, 0} + o, p0 + d * b + Vec3{0, y1, 0} + o,
               p0 + d * a + Vec3{0, y1, 0} + o, c, outward);
    };
    // The parapet's coping.
    wall(0, length, top + parapet - 0.25f, top + parapet, 0.02f, shade(look.facade, 0.78f), detail);

    const int bays = std::max(1, int((length - 1.0f) / 3.2f));
    const float win = 1.5f, gap = (length - float(bays) * win) / float(bays + 1);
    float y = 0;
    if (shopFront) {
        // Front to back: each layer before the one it lies on, so the depth test hides what is
        // under it before it is shaded.
        const MeshColor sign = kShopColours[size_t(look.shop) % std::size(kShopColours)];
        const float g0 = 0.5f, g1 = kShopFloor - 1.3f;
        // An awning over the window in broad stripes of the shop's colour.
        const int stripes = std::max(2, int(length / 2.5f));
        const Vec3 drop = outward * 1.3f - Vec3{0, 0.55f, 0};
        for (int i = 0; i < stripes; ++i) {
            const float a = length * float(i) / float(stripes), b = length * float(i + 1) / float(stripes);
            const Vec3 t0 = p0 + d * a + Vec3{0, g1 - 0.05f, 0}, t1 = p0 + d * b + Vec3{0, g1 - 0.05f, 0};
            // Seen from above down the street and from under it up close.
            detail.twoSidedQuad(t0, t1, t1 + drop, t0 + drop, i % 2 ? MeshColor{0.95f, 0.95f, 0.92f, 1} : sign);
        }
        const std::string name = kShopNames[size_t(look.shop) % std::size(kShopNames)];
        const float cell = std::min(0.16f, (length - 1) / (4 * float(name.size())));
        detail.text(name, p0 + d * (length * 0.5f) + Vec3{0, g1 + 0.45f, 0} + outward * 0.04f, d, cell, {1, 1, 1, 1});
        wall(0, length, g1, g1 + 0.9f, 0.02f, sign, detail);
        // One shop in three holds one out.
        if (look.shop % 3 == 0)
            bladeSign(detail, p0 + d * 0.8f + Vec3{0, kShopFloor + 0.7f, 0}, d, outward, sign, name.substr(0, 1));
        const int panes = std::max(1, int(length / 3.5f));
        for (int i = 1; i < panes; ++i) {
            const float x = 0.4f + (length - 0.8f) * float(i) / float(panes);
            wall(x - 0.07f, x + 0.07f, g0, g1, 0.03f, shade(look.facade, 0.7f), detail);
        }
        wall(0.4f, length - 0.4f, g0, g1, 0.02f, night ? MeshColor{0.85f, 0.68f, 0.45f, 1} : kDarkGlass,
             night ? glow : detail);
        y = kShopFloor;
    }
    if (y + kFloor > top + 0.01f) return;
    // Wall between the windows, over the glass, every floor at once; plain bands of glass on the
    // faces nobody drives past. The pillars go in before the glass they lie on: drawn first, they
    // hide the glass behind them from the depth test, which then shades each pixel of the face once.
    const float first = y + 0.9f;
    float last = first;
    for (float f = y; f + kFloor <= top + 0.01f; f += kFloor) last = f + 2.5f;
    if (pillars) {
        for (int i = 0; i <= bays; ++i) {
            const float a = float(i) * (win + gap), b = a + gap;
            wall(std::max(0.0f, a), std::min(length, b), first, last, 0.04f, look.facade, detail);
        }
    }
    for (; y + kFloor <= top + 0.01f; y += kFloor) {
        const float w0 = y + 0.9f, w1 = y + 2.5f;
        wall(gap * 0.5f, length - gap * 0.5f, w0, w1, 0.02f,
             night ? kDarkGlass : (rnd.range(0, 3) == 0 ? kDayGlassHigh : kDayGlass), detail);
        if (!night) continue;
        for (int i = 0; i < bays;) {
            const int run = std::min(bays - i, rnd.range(1, 4));
            if (rnd.range(0, 100) < 40) {
                const float a = gap + float(i) * (win + gap), b = gap + float(i + run - 1) * (win + gap) + win;
                wall(a, b, w0, w1, 0.03f, kNightWindows[size_t(rnd.range(0, 3))], glow);
            }
            i += run;
        }
    }
}

void building(MeshBuilder& solid, MeshBuilder& detail, MeshBuilder& glow, Random& rnd, Vec3 at, float yawDeg,
              const BuildingLook& look, bool night) {
    const float hw = look.width * 0.5f, hd = look.depth * 0.5f;
    const float top = (look.shop >= 0 ? kShopFloor : 0) + kFloor * float(look.floors);
    solid.place(at, yawDeg);
    detail.place(at, yawDeg);
    glow.place(at, yawDeg);
    // Corners anticlockwise seen from above, the street side (+z) first.
    const Vec3 c[4] = {{hw, 0, hd}, {-hw, 0, hd}, {-hw, 0, -hd}, {hw, 0, -hd}};
    const float parapet = look.pitched ? 0 : kParapet;
    for (int i = 0; i < 4; ++i)
        facade(solid, detail, glow, rnd, c[i], c[(i + 1) % 4], top, parapet, look, night, i == 0 && look.shop >= 0,
               i == 0 || look.pillarsAllRound);
    if (look.pitched) {
        const MeshColor tiles{0.6f, 0.28f, 0.2f, 1};
        const float ridge = top + std::min(hw, 4.0f);
        solid.quad({-hw - 0.3f, top, hd + 0.3f}, {-hw - 0.3f, top, -hd - 0.3f}, {0, ridge, -hd - 0.3f},
                   {0, ridge, hd + 0.3f}, tiles, {-1, 1, 0});
        solid.quad({hw + 0.3f, top, hd + 0.3f}, {hw + 0.3f, top, -hd - 0.3f}, {0, ridge, -hd - 0.3f},
                   {0, ridge, hd + 0.3f}, shade(tiles, 0.85f), {1, 1, 0});
        for (float z : {hd, -hd}) solid.tri({-hw, top, z}, {hw, top, z}, {0, ridge, z}, look.facade, {0, 0, z});
    } else {
        // The roof inside the parapet.
        const float ry = top + parapet + 0.01f, rw = hw - 0.35f, rd = hd - 0.35f;
        solid.quad({-rw, ry, -rd}, {rw, ry, -rd}, {rw, ry, rd}, {-rw, ry, rd}, kRoof, Vec3::up());
        // A stair house and now and then a water tank.
        detail.box({rnd.range(-hw + 3, hw - 3), top + 1.3f, rnd.range(-hd + 3, hd - 3)}, {3, 2.6f, 3},
                   shade(look.facade, 0.7f));
        if (rnd.range(0, 4) == 0)
            detail.cylinder({rnd.range(-hw + 2, hw - 2), top + 1.2f, -hd + 2.5f}, 1, 1.2f, 2.4f, {0.5f, 0.45f, 0.4f, 1},
                            6);
    }
    solid.place({});
    detail.place({});
    glow.place({});
}

// Rectangles in the ground plane, for keeping lots apart and off the roads and the water.
struct Lot {
    Vec3 centre, ax, az;  // unit axes
    float hx, hz;
    bool overlaps(const Lot& o) const {
        const Vec3 axes[4] = {ax, az, o.ax, o.az};
        for (const Vec3& a : axes) {
            const float r1 = hx * std::fabs(dot(ax, a)) + hz * std::fabs(dot(az, a));
            const float r2 = o.hx * std::fabs(dot(o.ax, a)) + o.hz * std::fabs(dot(o.az, a));
            if (std::fabs(dot(o.centre - centre, a)) > r1 + r2) return false;
        }
        return true;
    }
};

Lot lotOf(Vec3 centre, Vec3 forward, float hx, float hz) {
    return {centre, cross(Vec3::up(), forward), forward, hx, hz};
}

// Buildings along both sides of every road, set back behind the sidewalk: a front row of shops
// and flats, and taller blocks behind them for a skyline.
// Returns the lots it built on.
std::vector<Lot> buildBuildings(World& w, GameObject* root, CityMeshes& mesh, const MapLayout& map, bool night) {
    GameObject* holder = w.createObject("Buildings", root);
    Random rnd(uint64_t(map.buildingSeed));
    const float half = map.roadWidth * 0.5f;
    const float front = half + kKerbWidth + map.sidewalk + 1.5f;
    std::vector<Lot> keepOut;
    for (const MapRoad& r : map.roads) {
        const RoadSpan s = spanOf(map, r);
        const Vec3 mid = s.a + s.d * (r.length * 0.5f);
        keepOut.push_back(lotOf(mid, s.d, front - 0.5f, r.length * 0.5f + front));
    }
    // Open corners at the junctions: room for a bus that swings wide or turns right round, and a
    // view of the lights.
    // The ring's corners, where a bus coming in fast runs furthest, get a wide verge.
    for (const MapNode& n : map.nodes) {
        const float clear = front + (n.roads.size() == 2 ? 50.0f : 24.0f);
        keepOut.push_back(lotOf(n.position, {0, 0, 1}, clear, clear));
    }
    for (const MapBox& b : map.water)
        keepOut.push_back(lotOf(b.centre, {0, 0, 1}, b.size.x * 0.5f + 6, b.size.z * 0.5f + 6));
    std::vector<Lot> placed;
    int count = 0;
    Vec3 lo{1e9f, 0, 1e9f}, hi{-1e9f, 0, -1e9f};
    for (const MapNode& n : map.nodes)
        if (!n.deadEnd) {
            lo = {std::min(lo.x, n.position.x), 0, std::min(lo.z, n.position.z)};
            hi = {std::max(hi.x, n.position.x), 0, std::max(hi.z, n.position.z)};
        }
    auto fits = [&](const Lot& l) {
        for (const Lot& k : keepOut)
            if (l.overlaps(k)) return false;
        for (const Lot& p : placed)
            if (l.overlaps(p)) return false;
        return true;
    };
    for (int row = 0; row < 2; ++row)
        for (const MapRoad& r : map.roads) {
            const RoadSpan s = spanOf(map, r);
            if (s.end - s.start < 10) continue;
            for (int side : {-1, 1}) {
                const Vec3 out = s.right * float(side);
                // Face the street: the building's +z points back at the road.
                const float yaw = yawOf(-out);
                float t = s.start + rnd.range(0.0f, 3.0f);
                while (t < s.end - 8) {
                    BuildingLook look;
                    look.width = rnd.range(12.0f, 22.0f);
                    look.depth = row == 0 ? rnd.range(12.0f, 18.0f) : rnd.range(16.0f, 24.0f);
                    if (t + look.width > s.end) look.width = s.end - t;
                    if (look.width < 9) break;
                    // Outside the ring road the buildings stand further back, behind a verge: the
                    // ring's corners are where a bus is most likely to run wide.
                    const Vec3 probe = s.a + s.d * (t + look.width * 0.5f) + out * front;
                    const bool outer = probe.x < lo.x || probe.x > hi.x || probe.z < lo.z || probe.z > hi.z;
                    const float setback = front + (row == 0 ? 0 : 22.0f) + (outer ? 10.0f : 0.0f);
                    const Vec3 centre = s.a + s.d * (t + look.width * 0.5f) + out * (setback + look.depth * 0.5f);
                    const Lot lot = lotOf(centre, -out, look.width * 0.5f, look.depth * 0.5f);
                    t += look.width + rnd.range(0.5f, 3.0f);
                    // The row behind shows over the front one here and there, for a skyline.
                    if (row == 1 && rnd.range(0, 5) < 2) continue;
                    if (!fits(lot)) continue;
                    placed.push_back(lot);
                    look.facade = kFacades[size_t(rnd.range(0, int(std::size(kFacades))))];
                    look.pitched = row == 0 && rnd.range(0, 6) == 0;
                    look.floors = row == 0 ? (look.pitched ? rnd.range(1, 3) : rnd.range(2, 6)) : rnd.range(5, 12);
                    look.shop = row == 0 && !look.pitched ? rnd.range(0, 100) : -1;
                    const float top = (look.shop >= 0 ? kShopFloor : 0) + kFloor * float(look.floors);
                    look.pillarsAllRound = row == 0 && rnd.range(0, 3) == 0;
                    // Its own draws for the details, so that the night (which lights windows at
                    // random) lays out the same city as the day.
                    Random details(uint64_t(map.buildingSeed) * 7919 + uint64_t(count));
                    building(mesh.at(centre, CityMeshes::Mass), mesh.at(centre, CityMeshes::Detail),
                             mesh.at(centre, CityMeshes::Glow), details, centre, yaw, look, night);
                    // The walls are a box of their own: boxes are drawn together, each culled and
                    // sorted on its own, back faces skipped.
                    const float height = top + (look.pitched ? 0 : kParapet);
                    GameObject* walls =
                        collider(w, holder, "Building " + std::to_string(++count), centre + Vec3{0, height * 0.5f, 0},
                                 {look.width, height, look.depth}, yaw);
                    auto* box = walls->addComponent<MeshRenderer>();
                    box->size = {look.width, height, look.depth};
                    box->color = look.facade;
                }
            }
        }
    return placed;
}

// The signal head's fixed parts in head space (+z towards the traffic it serves, +x over the
// road): the pole, the arm and the two housings with their visors and dark lenses.
// The pole stands back from the corner, where no bus turning from either lane can reach it without
// mounting a full kerb: past the crossing and its dropped kerbs, and back from the kerb's face by
// more than a bus's body reaches over it while its tyres run along the kerb. Its arm reaches out
// over the middle of the lane it serves.
constexpr float kPolePastCorner = 1.0f;
constexpr float kPoleBack = 1.6f;
constexpr float kArmHeadY = 5.7f;
constexpr float kPoleHeadY = 2.9f;
constexpr float kLampPitch = 0.36f;

void signalHousing(MeshBuilder& b, Vec3 centre, bool backboard) {
    b.box(centre, {0.42f, 1.16f, 0.28f}, kSignalBody);
    // A white-edged backboard makes the head over the road read against the buildings.
    if (backboard) b.box(centre - Vec3{0, 0, 0.16f}, {0.72f, 1.42f, 0.03f}, {0.88f, 0.88f, 0.85f, 1});
    for (int k = 0; k < 3; ++k) {
        const Vec3 lens = centre + Vec3{0, kLampPitch * float(1 - k), 0.145f};
        b.disc(lens, 2, 0.13f, {0.05f, 0.05f, 0.05f, 1}, 8, 1);
        // The visor: a hood over the lamp, seen from below by the drivers under it.
        b.twoSidedQuad(lens + Vec3{-0.16f, 0.15f, 0}, lens + Vec3{0.16f, 0.15f, 0}, lens + Vec3{0.16f, 0.15f, 0.22f},
                       lens + Vec3{-0.16f, 0.15f, 0.22f}, kSignalBody);
    }
}

void signalPoleMesh(MeshBuilder& b, float reach) {
    b.box({0, 3.0f, 0}, {0.2f, 6.0f, 0.2f}, kPole);
    b.box({reach * 0.5f, 6.2f, 0}, {reach + 0.2f, 0.14f, 0.14f}, kPole);
    b.box({reach, 6.1f, 0}, {0.06f, 0.3f, 0.06f}, kPole);
    signalHousing(b, {reach, kArmHeadY, 0}, true);
    signalHousing(b, {0, kPoleHeadY, 0.25f}, false);
}

void buildIntersections(World& w, GameObject* root, CityMeshes& mesh, const MapLayout& map, City& city) {
    GameObject* holder = w.createObject("Intersections", root);
    GameObject* poles = w.createObject("Signal poles", root);
    city.intersections.assign(map.nodes.size(), nullptr);
    city.heads.assign(map.nodes.size(), {});
    const float half = map.roadWidth * 0.5f;
    const float poleAlong = half + kKerbWidth + map.sidewalk + kPolePastCorner;
    const float poleOut = half + kPoleBack;
    const float armReach = poleOut - map.laneWidth * 0.5f;
    MeshBuilder poleMesh;
    signalPoleMesh(poleMesh, armReach);
    MeshBuilder lampMesh;
    lampMesh.disc({}, 2, 0.13f, {1, 1, 1, 1}, 8, 1);
    for (size_t n = 0; n < map.nodes.size(); ++n) {
        const MapNode& node = map.nodes[n];
        if (node.signal == 0) continue;
        GameObject* chowk = w.createObject("Chowk " + node.id, holder);
        chowk->setLocalPosition(node.position);
        for (int ri : node.roads) {
            const MapRoad& r = map.roads[size_t(ri)];
            int from = r.a == int(n) ? r.b : r.a;
            Vec3 in = map.direction(from, int(n));  // travel direction of arriving traffic
            Vec3 right = cross(Vec3::up(), in);
            crossingPaint(mesh.at(node.position, CityMeshes::Flat), map, node.position, in);
            GameObject* head = w.createObject("Head from " + map.nodes[size_t(from)].id, chowk);
            auto* serves = head->addComponent<SignalHead>();
            serves->junction = node.id;
            serves->approachFrom = map.nodes[size_t(from)].id;
            // On the arriving traffic's right, before the crossing, facing it.
            head->setPosition(node.position - in * poleAlong + right * poleOut);
            head->setRotation(Quat::euler(0, yawOf(-in), 0));
            // The lamps come first: the signal rotation and the red-light rules address them as the
            // head's children 0, 1 and 2. Each lamp over the road carries its twin on the pole.
            const MeshColor lamps[] = {{1.0f, 0.12f, 0.08f, 1}, {1, 0.72f, 0.08f, 1}, {0.15f, 1.0f, 0.45f, 1}};
            const char* names[] = {"Red", "Yellow", "Green"};
            for (int k = 0; k < 3; ++k) {
                const Vec3 atArm{armReach, kArmHeadY + kLampPitch * float(1 - k), 0.16f};
                GameObject* lamp = marker(w, head, names[k], atArm);
                MeshBuilder copy = lampMesh;
                auto* m = lamp->addComponent<MeshRenderer>();
                copy.moveInto(*m);
                m->color = lamps[k];
                m->emissive = true;
                m->castShadows = false;
                GameObject* twin =
                    marker(w, lamp, "Pole lamp", Vec3{0, kPoleHeadY, 0.41f} - Vec3{armReach, kArmHeadY, 0.16f});
                MeshBuilder copy2 = lampMesh;
                auto* m2 = twin->addComponent<MeshRenderer>();
                copy2.moveInto(*m2);
                m2->color = lamps[k];
                m2->emissive = true;
                m2->castShadows = false;
                lamp->setActive(k == 0);
            }
            post(w, poles, "Signal pole", head->position(), 0.13f, 6);
            GameObject* pole = w.createObject("Pole", head);
            MeshBuilder copy = poleMesh;
            copy.moveInto(*pole->addComponent<MeshRenderer>());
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
        mgr->greenLightDelay = map.signalTimes.green;
        mgr->YellowLightDelay = map.signalTimes.yellow;
        mgr->RedLightDelay = map.signalTimes.crossGreen;
        city.intersections[n] = chowk;
    }
    // Crossings at the junctions without lights too, where three or more roads meet.
    for (size_t n = 0; n < map.nodes.size(); ++n) {
        const MapNode& node = map.nodes[n];
        if (node.signal != 0 || node.deadEnd || node.roads.size() < 3) continue;
        for (int ri : node.roads) {
            const MapRoad& r = map.roads[size_t(ri)];
            const int from = r.a == int(n) ? r.b : r.a;
            crossingPaint(mesh.at(node.position, CityMeshes::Flat), map, node.position, map.direction(from, int(n)));
        }
    }
}

// A guard rail from a to b on the ground: a steel beam on posts, and one solid box to stop a bus.
void railing(World& w, GameObject* holder, CityMeshes& mesh, Vec3 a, Vec3 b) {
    const Vec3 d = (b - a).normalized();
    const float len = distance(a, b), yaw = yawOf(d);
    collider(w, holder, "Railing", (a + b) * 0.5f + Vec3{0, kRailHeight * 0.5f, 0}, {0.3f, kRailHeight, len}, yaw);
    // In pieces of a cell or so, each filed in the cell it lies in.
    for (float t = 0; t < len - 0.01f; t += kRailPiece) {
        const float piece = std::min(kRailPiece, len - t);
        const Vec3 mid = a + d * (t + piece * 0.5f);
        MeshBuilder& m = mesh.at(mid, CityMeshes::Props);
        m.place(mid, yaw);
        m.box({0, 0.62f, 0}, {0.08f, 0.3f, piece}, kRail);
        for (float z = 1.0f; z < piece; z += 2.0f) m.box({0, 0.35f, z - piece * 0.5f}, {0.1f, 0.7f, 0.1f}, kPole);
        m.place({});
    }
}

// Where a road runs into a junction with no road straight on, a bus that overshoots meets a guard
// rail at the back of the sidewalk, not open ground; red and white boards on it face the road
// that ends there. Where the junction has roads to the side the rail runs on along their outer edge.
void buildRails(World& w, GameObject* root, CityMeshes& mesh, const MapLayout& map) {
    GameObject* holder = w.createObject("Railings", root);
    const float back = map.roadWidth * 0.5f + kKerbWidth + map.sidewalk + kRailSetback;
    for (size_t n = 0; n < map.nodes.size(); ++n) {
        const MapNode& node = map.nodes[n];
        if (node.deadEnd) continue;
        std::vector<Vec3> out;  // from the junction along each of its roads
        for (int ri : node.roads) {
            const MapRoad& r = map.roads[size_t(ri)];
            out.push_back(map.direction(int(n), r.a == int(n) ? r.b : r.a));
        }
        auto hasRoad = [&](Vec3 d) {
            return std::any_of(out.begin(), out.end(), [&](Vec3 o) { return dot(o, d) > 0.9f; });
        };
        for (const Vec3 d : out) {
            if (hasRoad(-d)) continue;
            const Vec3 across = cross(Vec3::up(), d);
            const Vec3 base = node.position - d * back;
            const float from = -back - (hasRoad(-across) ? kRailRun : 0.0f);
            const float to = back + (hasRoad(across) ? kRailRun : 0.0f);
            railing(w, holder, mesh, base + across * from, base + across * to);
            MeshBuilder& m = mesh.at(base, CityMeshes::Props);
            m.place(base, yawOf(across));
            for (int k = -3; k <= 3; ++k)
                m.box({0.1f, 1.05f, float(k) * 0.9f}, {0.04f, 0.45f, 0.9f}, k % 2 == 0 ? kBoardRed : kBoardWhite);
            m.place({});
        }
    }
}

// The open grass at the junctions' corners, mown in stripes, with a raised flower bed and a few
// shrubs in each, set back from the sidewalks where no bus goes; and patches of longer and paler
// grass over the verges along the roads, so the grass between the blocks is not one flat green.
// Nothing here is solid: it is all kept well off the sidewalks.
constexpr MeshColor kFlowers[] = {{0.9f, 0.15f, 0.2f, 1},  {0.98f, 0.85f, 0.2f, 1}, {0.95f, 0.95f, 0.95f, 1},
                                  {0.92f, 0.45f, 0.7f, 1}, {0.55f, 0.3f, 0.8f, 1},  {0.98f, 0.55f, 0.15f, 1}};
constexpr float kStripeY = -0.015f;
// How far along a road from its kerbs' start the corners' planting reaches: tufts start beyond it,
// as a tuft under a stripe of the same mesh would be a face seen from inside.
constexpr float kCornerClear = 23.0f;
constexpr float kTuftY = -0.022f;

void flowerBed(MeshBuilder& b, Vec3 c, float radius, Random& rnd) {
    b.cylinder(c + Vec3{0, 0.09f, 0}, 1, radius + 0.15f, 0.18f, {0.62f, 0.6f, 0.56f, 1}, 8);
    b.disc(c + Vec3{0, 0.185f, 0}, 1, radius, {0.3f, 0.21f, 0.14f, 1}, 8, 1);
    for (int k = 0; k < 6; ++k) {
        const float a = float(k) * 2.4f, r = radius * 0.75f * std::sqrt(float(k + 1) / 6.0f);
        const MeshColor f = kFlowers[size_t(rnd.range(0, int(std::size(kFlowers))))];
        b.box(c + Vec3{std::cos(a) * r, 0.33f, std::sin(a) * r}, {0.42f, 0.28f, 0.42f}, f);
    }
}

void shrub(MeshBuilder& b, Vec3 at, Random& rnd) {
    const MeshColor leaf = shade(kLeaves[size_t(rnd.range(0, 3))], 0.9f);
    const float r = rnd.range(0.6f, 1.0f);
    b.cone(at, r, r * 1.8f, leaf, 5);
}

void buildPlanting(CityMeshes& mesh, const MapLayout& map, const std::vector<Lot>& built) {
    Random rnd(uint64_t(map.buildingSeed) * 401 + 17);
    const float walkOut = map.roadWidth * 0.5f + kKerbWidth + map.sidewalk;
    auto wet = [&](Vec3 p, float margin) {
        return std::any_of(map.water.begin(), map.water.end(), [&](const MapBox& w) {
            return std::fabs(p.x - w.centre.x) < w.size.x * 0.5f + margin &&
                   std::fabs(p.z - w.centre.z) < w.size.z * 0.5f + margin;
        });
    };
    const MeshColor stripe = shade(kGrass, 1.1f);
    for (const MapNode& n : map.nodes) {
        if (n.deadEnd) continue;
        for (float sx : {-1.0f, 1.0f})
            for (float sz : {-1.0f, 1.0f}) {
                constexpr float kSide = 20;
                const float q0 = walkOut + 1.5f;
                const Vec3 centre = n.position + Vec3{sx * (q0 + kSide * 0.5f), 0, sz * (q0 + kSide * 0.5f)};
                if (wet(centre, kSide)) continue;
                MeshBuilder& flat = mesh.at(centre, CityMeshes::Detail);
                const Vec3 corner = n.position + Vec3{sx * q0, 0, sz * q0};
                for (int k = 0; k < 8; k += 2) {
                    const float z0 = float(k) * kSide / 8, z1 = float(k + 1) * kSide / 8;
                    const Vec3 a = corner + Vec3{0, kStripeY, sz * z0},
                               b = corner + Vec3{sx * kSide, kStripeY, sz * z1};
                    flat.quad(a, {b.x, kStripeY, a.z}, b, {a.x, kStripeY, b.z}, stripe, Vec3::up());
                }
                MeshBuilder& props = mesh.at(centre, CityMeshes::Detail);
                flowerBed(props, centre + Vec3{rnd.range(-2.0f, 2.0f), 0, rnd.range(-2.0f, 2.0f)},
                          rnd.range(1.8f, 2.6f), rnd);
                for (int k = 0; k < 3; ++k) {
                    const float a = rnd.range(0.0f, 6.28f);
                    shrub(props, centre + Vec3{std::cos(a) * 6.5f, 0, std::sin(a) * 6.5f}, rnd);
                }
            }
    }
    // Tufts over the verges behind the sidewalks, fewer further back.
    for (const MapRoad& r : map.roads) {
        const RoadSpan s = spanOf(map, r);
        for (float side : {-1.0f, 1.0f})
            for (int k = 0; k < 32; ++k) {
                const float along = rnd.range(s.start + kCornerClear, s.end - kCornerClear),
                            back = walkOut + 1 + 26 * std::pow(rnd.value(), 1.5f);
                const Vec3 c = s.a + s.d * along + s.right * (side * back) + Vec3{0, kTuftY, 0};
                if (wet(c, 3)) continue;
                const float radius = rnd.range(0.8f, 2.2f), turn = rnd.range(0.0f, 6.28f);
                // Clear of the buildings and of the awnings and eaves they hold out over the ground.
                const Lot tuft = lotOf(c, {0, 0, 1}, radius + 1.5f, radius + 1.5f);
                if (std::any_of(built.begin(), built.end(), [&](const Lot& l) { return l.overlaps(tuft); })) continue;
                const MeshColor tint =
                    rnd.range(0, 3) == 0 ? MeshColor{0.5f, 0.6f, 0.3f, 1} : shade(kGrass, rnd.range(0.84f, 0.94f));
                MeshBuilder& detail = mesh.at(c, CityMeshes::Detail);
                // Four corners at uneven reaches: a patch, not a tile.
                Vec3 q[4];
                for (int e = 0; e < 4; ++e) {
                    const float a = turn + float(e) * kPi * 0.5f, r = radius * (e % 2 ? 0.65f : 1.0f);
                    q[e] = c + Vec3{std::cos(a) * r, 0, std::sin(a) * r};
                }
                detail.quad(q[0], q[1], q[2], q[3], tint, Vec3::up());
            }
    }
}

// Parked cars along the kerbs, nose to tail with gaps, where no bus needs the kerb: clear of the
// junctions (a bus turning in or out runs wide over the shoulder there), of every stop's bay with
// its run-in and all the kerb on from it to the next junction (a bus that leaves the bay without
// pulling back into the lane drives on along the kerb), and of the roads to a dead end (where the
// bus turns round). On the ring road they stand along its outer kerbs only, so that its inner kerbs
// stay a plain kerb all the way round.
constexpr float kParkFromJunction = 55.0f;
constexpr float kParkBeforeBay = 45.0f;
constexpr float kParkKerbGap = 0.25f;

void buildParkedCars(World& w, GameObject* root, CityMeshes& mesh, const MapLayout& map) {
    GameObject* holder = w.createObject("Parked cars", root);
    Random rnd(uint64_t(map.buildingSeed) * 104729 + 11);
    Vec3 lo{1e9f, 0, 1e9f}, hi{-1e9f, 0, -1e9f};
    for (const MapNode& n : map.nodes)
        if (!n.deadEnd) {
            lo = {std::min(lo.x, n.position.x), 0, std::min(lo.z, n.position.z)};
            hi = {std::max(hi.x, n.position.x), 0, std::max(hi.z, n.position.z)};
        }
    const Vec3 middle = (lo + hi) * 0.5f;
    auto onEdge = [&](Vec3 a, Vec3 b) {
        auto same = [](float u, float v, float e) { return std::fabs(u - e) < 1 && std::fabs(v - e) < 1; };
        return same(a.x, b.x, lo.x) || same(a.x, b.x, hi.x) || same(a.z, b.z, lo.z) || same(a.z, b.z, hi.z);
    };
    for (const MapRoad& r : map.roads) {
        if (map.nodes[size_t(r.a)].deadEnd || map.nodes[size_t(r.b)].deadEnd) continue;
        const Vec3 pa = map.nodes[size_t(r.a)].position, pb = map.nodes[size_t(r.b)].position;
        const bool ring = onEdge(pa, pb);
        // Each kerb as the traffic along it sees it: from `from` to `to`, the kerb on its right.
        for (const auto& [from, to] : {std::pair{r.a, r.b}, std::pair{r.b, r.a}}) {
            const Vec3 a = map.nodes[size_t(from)].position;
            const Vec3 d = map.direction(from, to), right = cross(Vec3::up(), d);
            if (ring && dot(right, ((pa + pb) * 0.5f) - middle) <= 0) continue;
            std::vector<std::pair<float, float>> keepOut;
            for (const MapStop& st : map.stops)
                if (st.place.from == from && st.place.to == to)
                    keepOut.push_back({st.place.t * r.length - kParkBeforeBay, r.length});
            for (const MapBox& o : map.obstacles) {
                const float along = dot(o.centre - a, d);
                if (std::fabs(dot(o.centre - a, right) - map.roadWidth * 0.5f) < 8)
                    keepOut.push_back({along - 8, along + 8});
            }
            auto clear = [&](float t0, float t1) {
                return std::none_of(keepOut.begin(), keepOut.end(),
                                    [&](const auto& k) { return t1 > k.first && t0 < k.second; });
            };
            const float yaw = yawOf(d);
            GameObject* kerbside = nullptr;
            for (float t = kParkFromJunction + rnd.range(0.0f, 6.0f); t < r.length - kParkFromJunction;) {
                const int look = rnd.range(0, 8);
                MeshBuilder& props = mesh.at(a + d * t, CityMeshes::Props);
                // A gap of a car or two now and then, as a street's parking has.
                if (rnd.range(0, 4) == 0) {
                    t += rnd.range(5.0f, 12.0f);
                    continue;
                }
                const Vec3 size = carSize(look);
                if (t + size.z > r.length - kParkFromJunction) break;
                if (!clear(t, t + size.z)) {
                    t += 2;
                    continue;
                }
                const float kerb = map.roadWidth * 0.5f - kParkKerbGap - size.x * 0.5f - rnd.range(0.0f, 0.1f);
                const Vec3 centre = a + d * (t + size.z * 0.5f) + right * kerb + Vec3{0, kRoadY, 0};
                const float turn = yaw + rnd.range(-1.5f, 1.5f);
                props.place(centre, turn);
                parkedCarMesh(props, look);
                props.place({});
                // One object holds the boxes of a kerb's cars, along the road: an object apiece
                // would be a hundred more for every frame to walk.
                if (!kerbside) {
                    kerbside = w.createObject(
                        "Parked cars from " + map.nodes[size_t(from)].id + " to " + map.nodes[size_t(to)].id, holder);
                    kerbside->setLocalPosition(a);
                    kerbside->setLocalRotation(Quat::euler(0, yaw, 0));
                }
                auto* box = kerbside->addComponent<BoxCollider>();
                box->size = size;
                box->center = {kerb, kRoadY + size.y * 0.5f, t + size.z * 0.5f};
                t += size.z + rnd.range(1.2f, 3.5f);
            }
        }
    }
}

}  // namespace

float stopBayShift(const MapLayout& map) {
    const float laneToKerb = map.roadWidth * 0.5f - map.laneWidth * 0.5f;
    return std::max(0.0f, laneToKerb - kBayHalfWidth - kBayKerbGap);
}

float stopKerbDistance(const MapLayout& map) { return map.roadWidth * 0.5f - map.laneWidth * 0.5f - stopBayShift(map); }

Vec3 stopBayCentre(const MapLayout& map, const MapStop& stop) {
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
    ground->setLocalPosition({220, -0.5f, 220});
    ground->addComponent<BoxCollider>()->size = {kGroundSize, 1, kGroundSize};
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
    mesh.attach(w, w.createObject("Meshes", city.root), night);
    return city;
}

}  // namespace sl
