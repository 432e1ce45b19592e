#include "content/PassengerPrefab.h"

#include <cmath>
#include <cstdint>
#include <iterator>

#include "content/BusPrefab.h"
#include "content/FigureMotion.h"
#include "content/MeshParts.h"
#include "level/PassengerController.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/movers/WaypointMover.h"
#include "platform/movers/WaypointPath.h"
#include "platform/physics/CapsuleCollider.h"

namespace sl {

namespace {

// Walking pace, metres per second of game time.
constexpr float kWalkSpeed = 1.6f;

// Skin from light to dark; hair, trousers, skirts and shoes.
constexpr MeshColor kSkins[] = {{0.96f, 0.80f, 0.69f, 1}, {0.91f, 0.72f, 0.58f, 1}, {0.80f, 0.60f, 0.45f, 1},
                                {0.66f, 0.46f, 0.32f, 1}, {0.50f, 0.34f, 0.23f, 1}, {0.37f, 0.25f, 0.17f, 1}};
constexpr MeshColor kHair[] = {{0.08f, 0.07f, 0.06f, 1}, {0.24f, 0.15f, 0.09f, 1}, {0.45f, 0.30f, 0.16f, 1},
                               {0.85f, 0.70f, 0.42f, 1}, {0.70f, 0.70f, 0.70f, 1}, {0.55f, 0.22f, 0.10f, 1}};
constexpr MeshColor kTrousers[] = {{0.20f, 0.30f, 0.50f, 1}, {0.12f, 0.12f, 0.14f, 1}, {0.62f, 0.55f, 0.40f, 1},
                                   {0.40f, 0.42f, 0.45f, 1}, {0.14f, 0.18f, 0.30f, 1}, {0.38f, 0.26f, 0.18f, 1}};
constexpr MeshColor kShoes[] = {
    {0.10f, 0.10f, 0.10f, 1}, {0.30f, 0.18f, 0.10f, 1}, {0.92f, 0.92f, 0.90f, 1}, {0.50f, 0.15f, 0.12f, 1}};
constexpr MeshColor kBags[] = {
    {0.15f, 0.35f, 0.25f, 1}, {0.55f, 0.12f, 0.12f, 1}, {0.20f, 0.20f, 0.22f, 1}, {0.85f, 0.55f, 0.10f, 1}};

template <size_t N>
MeshColor pick(const MeshColor (&list)[N], uint32_t v) {
    return list[v % N];
}

MeshColor shirt(float hue, float sat, float val) {
    const float h = (hue - std::floor(hue)) * 6;
    const float x = 1 - std::fabs(std::fmod(h, 2.0f) - 1);
    const float v = val, lo = v * (1 - sat), mid = lo + (v - lo) * x;
    switch (int(h)) {
        case 0: return {v, mid, lo, 1};
        case 1: return {mid, v, lo, 1};
        case 2: return {lo, v, mid, 1};
        case 3: return {lo, mid, v, 1};
        case 4: return {mid, lo, v, 1};
        default: return {v, lo, mid, 1};
    }
}

uint32_t mix(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

// A box narrower or wider at the top: from `w0` x `d0` at y0 to `w1` x `d1` at y1, centred on x
// and on `z`. The bottom is left open when something always covers it.
void taperedBox(MeshBuilder& b, float y0, float y1, float w0, float d0, float w1, float d1, float z, MeshColor col,
                bool bottom) {
    auto at = [&](float x, float y, float dz) { return Vec3{x, y, z + dz}; };
    const Vec3 lb0 = at(-w0 / 2, y0, -d0 / 2), rb0 = at(w0 / 2, y0, -d0 / 2), rf0 = at(w0 / 2, y0, d0 / 2),
               lf0 = at(-w0 / 2, y0, d0 / 2);
    const Vec3 lb1 = at(-w1 / 2, y1, -d1 / 2), rb1 = at(w1 / 2, y1, -d1 / 2), rf1 = at(w1 / 2, y1, d1 / 2),
               lf1 = at(-w1 / 2, y1, d1 / 2);
    b.quad(lf0, rf0, rf1, lf1, col, {0, 0, 1});
    b.quad(rb0, lb0, lb1, rb1, col, {0, 0, -1});
    b.quad(rf0, rb0, rb1, rf1, col, {1, 0, 0});
    b.quad(lb0, lf0, lf1, lb1, col, {-1, 0, 0});
    b.quad(lf1, rf1, rb1, lb1, shade(col, 1.05f), {0, 1, 0});
    if (bottom) b.quad(lb0, rb0, rf0, lf0, col, {0, -1, 0});
}

// The head and neck, turned from rings of eight corners; the hair is the colour of the crown and
// the back (and, long, a fall down to the shoulders).
void head(MeshBuilder& b, float u, MeshColor skin, MeshColor hair, int style) {
    const struct {
        float y, r;
    } rings[] = {{1.44f, 0.048f}, {1.52f, 0.05f}, {1.545f, 0.092f}, {1.675f, 0.1f}, {1.735f, 0.072f}};
    constexpr int kSides = 8;
    auto corner = [&](int ring, int k) {
        const float a = (float(k) + 0.5f) * 2 * kPi / kSides;
        return Vec3{std::sin(a) * rings[ring].r * u, rings[ring].y * u, std::cos(a) * rings[ring].r * u};
    };
    const bool bald = style == 3;
    for (int ring = 0; ring + 1 < int(std::size(rings)); ++ring)
        for (int k = 0; k < kSides; ++k) {
            const float a = float(k + 1) * 2 * kPi / kSides;
            const Vec3 out{std::sin(a), 0, std::cos(a)};
            // Sides 2 to 4 face the back (-z), 7 the front.
            const bool back = k >= 2 && k <= 4;
            MeshColor col = skin;
            if (!bald && ring == 3) col = hair;
            if (!bald && ring == 2 && back) col = hair;
            b.quad(corner(ring, k), corner(ring, (k + 1) % kSides), corner(ring + 1, (k + 1) % kSides),
                   corner(ring + 1, k), col, out);
        }
    const Vec3 top{0, 1.755f * u, 0};
    for (int k = 0; k < kSides; ++k)
        b.tri(corner(4, k), corner(4, (k + 1) % kSides), top, bald ? skin : hair, {0, 1, 0});
    // Long hair falls behind the neck.
    if (style == 1) b.box({0, 1.53f * u, -0.075f * u}, {0.19f * u, 0.2f * u, 0.06f * u}, hair);
}

struct Build {
    float wide;   // shoulders and chest
    float waist;  // belly and hips
    float depth;
    bool skirt;
};

GameObject* limb(World& w, GameObject* parent, const char* name, Vec3 pivot, MeshBuilder& b, bool shadows) {
    GameObject* o = marker(w, parent, name, pivot);
    auto* m = o->addComponent<MeshRenderer>();
    b.moveInto(*m);
    m->castShadows = shadows;
    return o;
}

}  // namespace

GameObject* buildFigureModel(World& w, GameObject* figure, const FigureLook& look) {
    const float h = look.height, u = h / 1.75f;
    const uint32_t seed = mix(uint32_t(std::lround(look.shirtHue * 1000)) * 131u + uint32_t(std::lround(h * 100)));
    const uint32_t r1 = mix(seed), r2 = mix(seed + 1), r3 = mix(seed + 2);
    constexpr Build kBuilds[] = {{1.0f, 1.0f, 1.0f, false},
                                 {0.9f, 0.92f, 0.92f, false},
                                 {1.12f, 1.22f, 1.18f, false},
                                 {0.86f, 1.02f, 0.92f, true}};
    const Build shape = kBuilds[r1 % std::size(kBuilds)];
    const MeshColor skin = pick(kSkins, r1 >> 4), hair = pick(kHair, r1 >> 8);
    const MeshColor top =
        shirt(look.shirtHue, 0.35f + 0.4f * float((r2 >> 4) % 3) / 2, 0.62f + 0.12f * float((r2 >> 6) % 3));
    const MeshColor legs = shape.skirt ? shirt(look.shirtHue + 0.5f, 0.5f, 0.55f) : pick(kTrousers, r2 >> 8);
    const MeshColor shoes = pick(kShoes, r2 >> 12);
    const bool shortSleeves = (r3 & 3) == 0, shorts = !shape.skirt && (r3 & 12) == 0, backpack = (r3 & 48) == 0;
    // 0 short, 1 long, 3 none.
    constexpr int kStyles[] = {0, 1, 0, 3, 0};
    const int hairStyle = shape.skirt ? 1 : kStyles[(r3 >> 6) % std::size(kStyles)];

    GameObject* m = w.createObject("Model", figure);
    MeshBuilder b;
    // Body: hips, torso, head.
    const float hipW = 0.31f * shape.waist * u, hipD = 0.2f * shape.depth * u;
    taperedBox(b, 0.84f * u, 1.0f * u, hipW, hipD, 0.3f * shape.waist * u, 0.19f * shape.depth * u, 0, legs, true);
    if (shape.skirt) taperedBox(b, 0.5f * u, 0.99f * u, 0.44f * u, 0.33f * u, hipW, hipD, 0, legs, true);
    const float shoulderW = 0.4f * shape.wide * u;
    taperedBox(b, 0.99f * u, 1.44f * u, 0.3f * shape.waist * u, 0.19f * shape.depth * u, shoulderW,
               0.22f * std::max(shape.depth * 0.9f, 1.0f) * u, 0, top, false);
    head(b, u, skin, hair, hairStyle);
    if (backpack)
        b.box({0, 1.2f * u, -0.17f * u * shape.depth}, {0.28f * u, 0.34f * u, 0.12f * u}, pick(kBags, r3 >> 9));
    GameObject* body = limb(w, m, "Body", {}, b, true);

    // Arms from the shoulders; legs from the hips with the shins from the knees.
    auto* motion = figure->addComponent<FigureMotion>();
    motion->model = m;
    motion->body = body;
    for (int side : {-1, 1}) {
        const Vec3 shoulder{float(side) * (shoulderW * 0.5f + 0.05f * u), 1.41f * u, 0};
        const Vec3 hip{float(side) * 0.085f * u, 0.9f * u, 0}, knee{0, -0.42f * u, 0};
        b.box({0, -0.14f * u, 0}, {0.095f * u, 0.3f * u, 0.105f * u}, top);
        b.box({0, -0.41f * u, 0.015f * u}, {0.085f * u, 0.26f * u, 0.09f * u}, shortSleeves ? skin : top);
        b.box({0, -0.585f * u, 0.025f * u}, {0.075f * u, 0.09f * u, 0.08f * u}, skin);
        GameObject* arm = limb(w, m, side < 0 ? "ArmL" : "ArmR", shoulder, b, false);

        b.box({0, -0.205f * u, 0}, {0.135f * u, 0.44f * u, 0.15f * u}, legs);
        GameObject* leg = limb(w, m, side < 0 ? "LegL" : "LegR", hip, b, true);
        const MeshColor shin = shape.skirt || shorts ? skin : legs;
        b.box({0, -0.2f * u, 0}, {0.11f * u, 0.4f * u, 0.12f * u}, shin);
        b.box({0, -0.445f * u, 0.04f * u}, {0.115f * u, 0.07f * u, 0.25f * u}, shoes);
        GameObject* lower = limb(w, leg, side < 0 ? "ShinL" : "ShinR", knee, b, true);
        (side < 0 ? motion->leftArm : motion->rightArm) = arm;
        (side < 0 ? motion->leftLeg : motion->rightLeg) = leg;
        (side < 0 ? motion->leftShin : motion->rightShin) = lower;
    }
    // Seen from afar the figure is one plainer mesh, standing: boxes for the head, arms and legs
    // (no hands, no shoes), under half the triangles.
    MeshBuilder whole;
    taperedBox(whole, 0.84f * u, 1.0f * u, hipW, hipD, 0.3f * shape.waist * u, 0.19f * shape.depth * u, 0, legs, true);
    if (shape.skirt) taperedBox(whole, 0.5f * u, 0.99f * u, 0.44f * u, 0.33f * u, hipW, hipD, 0, legs, true);
    taperedBox(whole, 0.99f * u, 1.44f * u, 0.3f * shape.waist * u, 0.19f * shape.depth * u, shoulderW,
               0.22f * std::max(shape.depth * 0.9f, 1.0f) * u, 0, top, false);
    whole.box({0, 1.6f * u, 0}, {0.19f * u, 0.26f * u, 0.2f * u}, skin);
    if (hairStyle != 3) whole.box({0, 1.72f * u, -0.01f * u}, {0.205f * u, 0.06f * u, 0.22f * u}, hair);
    if (backpack)
        whole.box({0, 1.2f * u, -0.17f * u * shape.depth}, {0.28f * u, 0.34f * u, 0.12f * u}, pick(kBags, r3 >> 9));
    for (int side : {-1, 1}) {
        const float sx = float(side) * (shoulderW * 0.5f + 0.05f * u), hx = float(side) * 0.085f * u;
        whole.box({sx, 1.1f * u, 0.01f * u}, {0.09f * u, 0.63f * u, 0.1f * u}, top);
        whole.box({hx, 0.45f * u, 0.01f * u}, {0.125f * u, 0.9f * u, 0.15f * u}, shape.skirt || shorts ? skin : legs);
    }
    GameObject* far = limb(w, m, "Far", {}, whole, true);
    far->setActive(false);
    motion->far = far;
    motion->pace = kWalkSpeed;
    motion->stride = 1.45f * u;
    // Onto a seat whose cushion is half a metre up: the thighs come to lie on it.
    motion->sitDrop = 0.825f * u - 0.5f;
    motion->sitBack = 0.08f;
    motion->idlePhase = float(r1 % 97) / 97.0f;
    return m;
}

GameObject* buildFigure(World& w, GameObject* parent, const std::string& name, Vec3 pos, float yawDeg,
                        const FigureLook& look, const BoardingPoints& bus, int seat, GameObject* paths) {
    GameObject* f = marker(w, parent, name, pos, yawDeg);
    f->setTag("passenger");
    buildFigureModel(w, f, look);

    auto* capsule = f->addComponent<CapsuleCollider>();
    capsule->isTrigger = true;
    capsule->radius = 0.3f;
    capsule->height = look.height;
    capsule->center = {0, look.height * 0.5f, 0};

    // The flags are the figure's state; its FigureMotion reads "issit" and the pace it really
    // walks at, and poses the limbs from them.
    auto* anim = f->addComponent<Animator>();
    for (const char* flag : {"isidle", "iswalk", "issit", "isstand"}) anim->addParameter(flag);

    auto* logic = f->addComponent<PassengerController>();
    logic->idle = true;

    // The first and last waypoints carry this figure's own events, so they are its own points;
    // the door and the aisle are shared. All of them ride in the bus.
    const size_t s = size_t(seat) % bus.seats.size();
    GameObject* from = marker(w, bus.riders, name + " approach", bus.approach->localPosition());
    GameObject* to = marker(w, bus.riders, name + " seat", bus.seats[s]->localPosition());
    GameObject* pathObj = w.createObject(name + " path", paths);
    auto* path = pathObj->addComponent<WaypointPath>();
    for (GameObject* p : {from, bus.doorOutside, bus.doorInside, bus.aisle[s], to}) path->waypoints.push_back(p);
    path->events(kPathTurnAround).add(logic, "StopAndTurnArround");
    path->events(kPathSeat).add(logic, "SitNow");
    auto* mover = f->addComponent<WaypointMover>();
    mover->path = path;
    mover->speed = kWalkSpeed;
    mover->playOnStart = false;

    return f;
}

}  // namespace sl
