#include "content/CityBuildings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/visual/MeshRenderer.h"

namespace sl::city {

namespace {

constexpr MeshColor kDayGlass{0.32f, 0.42f, 0.52f, 1};
constexpr MeshColor kDayGlassHigh{0.45f, 0.56f, 0.66f, 1};
constexpr MeshColor kDarkGlass{0.1f, 0.12f, 0.16f, 1};
constexpr MeshColor kRoof{0.42f, 0.42f, 0.43f, 1};
// Facades: brick, cream, sand, pale grey, terracotta, pale blue, ochre, white.
constexpr MeshColor kFacades[] = {{0.66f, 0.34f, 0.27f, 1}, {0.9f, 0.86f, 0.74f, 1},  {0.82f, 0.72f, 0.55f, 1},
                                  {0.7f, 0.72f, 0.74f, 1},  {0.78f, 0.48f, 0.34f, 1}, {0.62f, 0.74f, 0.82f, 1},
                                  {0.86f, 0.7f, 0.38f, 1},  {0.93f, 0.93f, 0.9f, 1}};
constexpr MeshColor kShopColours[] = {{0.8f, 0.15f, 0.15f, 1}, {0.1f, 0.45f, 0.75f, 1}, {0.15f, 0.55f, 0.3f, 1},
                                      {0.95f, 0.6f, 0.1f, 1},  {0.5f, 0.25f, 0.6f, 1},  {0.1f, 0.6f, 0.6f, 1}};
constexpr const char* kShopNames[] = {"CAFE",    "BAKERY", "BOOKS", "PHARMACY", "MARKET", "PIZZA",
                                      "FLOWERS", "SHOES",  "BANK",  "HOTEL",    "DINER",  "TOYS"};
constexpr MeshColor kNightWindows[] = {{1.0f, 0.85f, 0.5f, 1}, {1.0f, 0.75f, 0.4f, 1}, {0.9f, 0.92f, 1.0f, 1}};
constexpr float kFloor = 3.2f;
constexpr float kParapet = 0.7f;
constexpr float kShopFloor = 4.2f;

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

}  // namespace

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

}  // namespace sl::city
