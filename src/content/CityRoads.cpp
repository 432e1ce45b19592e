#include "content/CityRoads.h"

#include <algorithm>
#include <cmath>

#include "content/CityBuilder.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/PointLight.h"

namespace sl::city {

namespace {

constexpr MeshColor kAsphalt{0.24f, 0.24f, 0.26f, 1};
constexpr MeshColor kJunction{0.23f, 0.23f, 0.25f, 1};
constexpr MeshColor kPaintWhite{0.92f, 0.92f, 0.9f, 1};
constexpr MeshColor kKerb{0.66f, 0.66f, 0.64f, 1};
constexpr MeshColor kSidewalk{0.74f, 0.71f, 0.66f, 1};
constexpr MeshColor kLampOn{1.0f, 0.9f, 0.65f, 1};
constexpr MeshColor kLampOff{0.82f, 0.82f, 0.78f, 1};
constexpr MeshColor kTrunk{0.4f, 0.28f, 0.18f, 1};
// Heights of the paint over the ground and of the sidewalks' top.
constexpr float kPaintY = 0.04f;
constexpr float kSidewalkY = 0.2f;
// Where a crossing's zebra starts, from the junction's edge. Beside it the kerb is dropped: a ramp
// from the road up to the sidewalk, which a bus rolls over onto the sidewalk and off it again.
constexpr float kCrossingFromJunction = 1.6f;
// How far in from the road's edge the ramp reaches, over the kerb and into the sidewalk: a gentle
// slope, which pushes a tyre back no more than a light hill does. And how deep its box is.
constexpr float kRampRun = 1.0f;
constexpr float kRampDepth = 0.3f;
// How long the corner kerb's tapered end is, where it comes down to the ramp.
constexpr float kKerbTaper = 0.7f;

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

// The kerbs round a junction's corners: each road's kerbs run on to the junction's edge, dropped
// to a step the bus can roll over where the crossing meets the sidewalk, and a side without a road
// is kerbed straight across.
// A sloping slab whose top runs straight from `low` to `high`, `width` wide along `across`
// (level, square to the slope): a ramp, solid, in kerb stone.
void slab(World& w, GameObject* parent, const std::string& name, Vec3 low, Vec3 high, Vec3 across, float width) {
    const Vec3 slope = high - low;
    Vec3 up = cross(slope, across).normalized();
    if (up.y < 0) up = -up;
    GameObject* o = w.createObject(name, parent);
    o->setLocalPosition((low + high) * 0.5f - up * (kRampDepth * 0.5f));
    o->setLocalRotation(Quat::lookRotation(across, up));
    const Vec3 size{slope.length(), kRampDepth, width};
    auto* m = o->addComponent<MeshRenderer>();
    m->size = size;
    m->color = kKerb;
    o->addComponent<BoxCollider>()->size = size;
}

bool roadToward(const MapLayout& map, const MapNode& n, Vec3 d) {
    for (int ri : n.roads) {
        const MapRoad& r = map.roads[size_t(ri)];
        const Vec3 other = map.nodes[size_t(r.a == map.nodeIndex(n.id) ? r.b : r.a)].position;
        if (dot((other - n.position).normalized(), d) > 0.9f) return true;
    }
    return false;
}

void junctionKerbs(World& w, GameObject* kerbs, const MapLayout& map, const MapNode& n) {
    const float half = map.roadWidth * 0.5f;
    const Vec3 axes[] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& d : axes) {
        const bool road = roadToward(map, n, d);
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
            const Vec3 out = right * side;
            const Vec3 edge = n.position + out * (half + kKerbWidth * 0.5f);
            // Full height at the corner itself, then tapered down to the ramp, so that a tyre
            // running up the ramp towards the junction rides up its end instead of meeting a face.
            const float solid = full - kKerbTaper;
            paved(w, kerbs, "Corner kerb", edge + d * (half + solid * 0.5f) + Vec3{0, map.kerbHeight * 0.5f, 0},
                  {kKerbWidth, map.kerbHeight, solid}, yaw, kKerb, true);
            slab(w, kerbs, "Corner kerb", edge + d * (half + solid) + Vec3{0, map.kerbHeight, 0},
                 edge + d * (half + full) + Vec3{0, kRoadY, 0}, out, kKerbWidth);
            if (dropped > 0.1f) {
                // From the road's edge up to the sidewalk's, beside the crossing and on under the
                // corner kerb to the other road's kerb, or to the corner where there is none.
                const float from = roadToward(map, n, out) ? half + kKerbWidth : half;
                const float to = half + map.sidewalk + kKerbWidth;
                const Vec3 low = n.position + out * half + Vec3{0, kRoadY, 0};
                const Vec3 high = low + out * kRampRun + Vec3{0, kSidewalkY - kRoadY, 0};
                const Vec3 along = d * ((from + to) * 0.5f);
                slab(w, kerbs, "Dropped kerb", low + along, high + along, d, to - from);
            }
        }
    }
}

}  // namespace

void buildRoads(World& w, GameObject* root, CityMeshes& mesh, const MapLayout& map, bool night) {
    GameObject* kerbs = w.createObject("Kerbs", root);
    // Lamp posts, trees and benches: solid, so the bus meets them as it meets a kerb.
    GameObject* solids = w.createObject("Street furniture", root);
    // The lamps' arms, out over the road well above anything driving, seen only by the cameras.
    GameObject* overhead = w.createObject("Lamp arms", root);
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
                // Its arm and head out over the road, high above anything driving: a camera
                // following the bus past it comes in front of it rather than looking through it.
                GameObject* arm = w.createObject("Lamp arm", overhead);
                arm->setLocalPosition(p + Quat::euler(0, lampYaw, 0) * Vec3{-1.0f, 6.92f, 0});
                arm->setLocalRotation(Quat::euler(0, lampYaw, 0));
                auto* bar = arm->addComponent<CapsuleCollider>();
                bar->direction = 0;
                bar->radius = 0.17f;
                bar->height = 2.4f;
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
                // Behind the kerbs of the roads that meet here and their ramps, which run on
                // round the corner under the corner kerbs. Along x (u) and z (v) from the middle.
                const bool alongX = roadToward(map, n, {sx, 0, 0}), alongZ = roadToward(map, n, {0, 0, sz});
                const float ramp = half + kRampRun;
                const float u0 = alongZ ? ramp : half, v0 = alongX ? ramp : half;
                const Vec3 c =
                    n.position + Vec3{sx * (u0 + walkOut) * 0.5f, kSidewalkY * 0.5f, sz * (v0 + walkOut) * 0.5f};
                paved(w, kerbs, "Corner", c, {walkOut - u0, kSidewalkY, walkOut - v0}, 0, kSidewalk, true);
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

}  // namespace sl::city
