#include <cmath>
#include <vector>

#include "content/BusParts.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/visual/MeshRenderer.h"

namespace sl::bus {

namespace {

constexpr MeshColor kFloor{0.28f, 0.29f, 0.31f, 1};
constexpr MeshColor kLining{0.8f, 0.81f, 0.78f, 1};
constexpr MeshColor kCeilingLamp{1.0f, 0.96f, 0.84f, 1};
constexpr MeshColor kPole{0.96f, 0.76f, 0.1f, 1};
constexpr MeshColor kSeatFrame{0.18f, 0.18f, 0.2f, 1};
constexpr MeshColor kCityFabric{0.2f, 0.32f, 0.55f, 1};
constexpr MeshColor kCoachFabric{0.42f, 0.1f, 0.14f, 1};
constexpr MeshColor kHeadCover{0.93f, 0.93f, 0.9f, 1};
constexpr MeshColor kStepEdge{0.95f, 0.8f, 0.1f, 1};
constexpr MeshColor kUniform{0.62f, 0.74f, 0.9f, 1};
constexpr MeshColor kTrousers{0.12f, 0.14f, 0.22f, 1};
constexpr MeshColor kSkin{0.84f, 0.64f, 0.5f, 1};
constexpr MeshColor kHair{0.2f, 0.14f, 0.1f, 1};

// The seats, in benches of one or two side by side, their middles in bus space on the deck, all
// facing forward. A city bus: single seats both sides ahead of the middle door, the standing room
// across from it, then rows of two and two to the back. A coach: rows of two and two from behind
// the driver to the back.
struct Bench {
    Vec3 at;
    int seats;
};
constexpr float kSeatPitch = 0.46f;

std::vector<Bench> benches(const Shape& s) {
    std::vector<Bench> out;
    if (s.coach()) {
        for (float z = kFrontDoorZ - 1.25f; z > s.rear + 0.7f; z -= 0.84f)
            for (float x : {-0.65f, 0.65f}) out.push_back({{x, s.deck, z}, 2});
    } else {
        for (float z : {3.2f, 2.4f, 1.6f})
            for (float x : {-0.86f, 0.86f}) out.push_back({{x, s.deck, z}, 1});
        for (float z = kRearDoorZ - 1.35f; z > s.rear + 0.6f; z -= 0.8f)
            for (float x : {-0.65f, 0.65f}) out.push_back({{x, s.deck, z}, 2});
    }
    return out;
}

// A bench as the faces a look through the windows meets: the cushion's top and front, the frame
// under it, the back's faces and, on a coach, a head cover per seat. A dozen quads for two seats.
void bench(MeshBuilder& b, const Bench& bench, bool coach, MeshColor fabric) {
    const Vec3 c = bench.at;
    const float hw = float(bench.seats) * kSeatPitch * 0.5f - 0.01f, x0 = c.x - hw, x1 = c.x + hw;
    const float seatY = c.y + 0.46f, top = seatY + (coach ? 0.8f : 0.55f);
    const float front = c.z + 0.23f, backFront = c.z - 0.2f, backRear = c.z - 0.29f;
    b.quad({x0, seatY, backFront}, {x1, seatY, backFront}, {x1, seatY, front}, {x0, seatY, front}, fabric, {0, 1, 0});
    b.quad({x0, seatY - 0.12f, front}, {x1, seatY - 0.12f, front}, {x1, seatY, front}, {x0, seatY, front},
           shade(fabric, 0.8f), {0, 0, 1});
    b.quad({x0 + 0.08f, c.y, c.z + 0.05f}, {x1 - 0.08f, c.y, c.z + 0.05f}, {x1 - 0.08f, seatY - 0.12f, c.z + 0.05f},
           {x0 + 0.08f, seatY - 0.12f, c.z + 0.05f}, kSeatFrame, {0, 0, 1});
    b.quad({x0, seatY, backFront}, {x1, seatY, backFront}, {x1, top, backFront}, {x0, top, backFront}, fabric,
           {0, 0, 1});
    b.quad({x0, seatY, backRear}, {x1, seatY, backRear}, {x1, top, backRear}, {x0, top, backRear}, shade(fabric, 0.7f),
           {0, 0, -1});
    b.quad({x0, top, backRear}, {x1, top, backRear}, {x1, top, backFront}, {x0, top, backFront}, fabric, {0, 1, 0});
    for (float x : {x0, x1})
        b.quad({x, seatY, backRear}, {x, seatY, backFront}, {x, top, backFront}, {x, top, backRear},
               shade(fabric, 0.85f), {x - c.x, 0, 0});
    if (coach)
        for (int k = 0; k < bench.seats; ++k) {
            const float x = c.x + (float(k) - float(bench.seats - 1) * 0.5f) * kSeatPitch, z = backFront + 0.005f;
            b.quad({x - 0.17f, top - 0.2f, z}, {x + 0.17f, top - 0.2f, z}, {x + 0.17f, top - 0.03f, z},
                   {x - 0.17f, top - 0.03f, z}, kHeadCover, {0, 0, 1});
        }
}

// A thin square rod between two points on one axis: four faces, no ends (nobody sees them).
void rod(MeshBuilder& b, Vec3 from, Vec3 to, float r, MeshColor col) {
    const Vec3 d = to - from;
    const bool upright = std::fabs(d.y) > std::fabs(d.z);
    const Vec3 u{r, 0, 0}, v = upright ? Vec3{0, 0, r} : Vec3{0, r, 0};
    const Vec3 sides[4][2] = {{u, v}, {v, u * -1.0f}, {u * -1.0f, v * -1.0f}, {v * -1.0f, u}};
    for (const auto& sd : sides) {
        const Vec3 a = sd[0] - sd[1], e = sd[0] + sd[1];
        b.quad(from + a, from + e, to + e, to + a, col, sd[0]);
    }
}

// The driver at the wheel behind the cab's screen, in the left front corner.
void driver(MeshBuilder& b, const Shape& s) {
    const float d = s.deck, z = kFrontDoorZ - 0.15f, x = kDriverX;
    b.box({x, d + 0.42f, z}, {0.5f, 0.12f, 0.5f}, kSeatFrame);
    b.box({x, d + 0.88f, z - 0.28f}, {0.5f, 0.84f, 0.1f}, kSeatFrame);
    b.box({x, d + 0.2f, z}, {0.3f, 0.36f, 0.3f}, kSeatFrame);
    b.box({x, d + 0.55f, z + 0.14f}, {0.38f, 0.15f, 0.42f}, kTrousers);
    b.box({x, d + 0.27f, z + 0.36f}, {0.32f, 0.5f, 0.13f}, kTrousers);
    b.box({x, d + 0.86f, z - 0.1f}, {0.42f, 0.56f, 0.25f}, kUniform);
    b.box({x, d + 1.28f, z - 0.08f}, {0.2f, 0.25f, 0.22f}, kSkin);
    b.box({x, d + 1.42f, z - 0.1f}, {0.22f, 0.06f, 0.25f}, kHair);
    for (float side : {-1.0f, 1.0f}) {
        b.box({x + side * 0.25f, d + 0.9f, z + 0.02f}, {0.1f, 0.1f, 0.3f}, kUniform);
        b.box({x + side * 0.2f, d + 0.93f, z + 0.28f}, {0.09f, 0.09f, 0.26f}, kSkin);
    }
    // The wheel, nearly flat as a bus's is, and the dashboard before it.
    b.cylinder({x, d + 0.98f, z + 0.45f}, 1, 0.24f, 0.04f, kRubber, 12);
    b.box({x + 0.1f, d + 0.78f, z + 0.78f}, {0.95f, 0.36f, 0.3f}, kSeatFrame);
    // The cab's screen behind the driver.
    b.box({(-kInnerHalfWidth - 0.22f) * 0.5f, d + 0.65f, z - 0.45f}, {kInnerHalfWidth - 0.22f, 1.3f, 0.04f},
          shade(kLining, 0.8f));
}

// Grab poles and the rails along the ceiling on a city bus.
void poles(MeshBuilder& b, const Shape& s) {
    const float d = s.deck, top = s.ceiling(), h = top - d;
    const Door& front = s.doors.front();
    std::vector<Vec3> at{{kHalfWidth - 0.4f, d, front.z - front.width * 0.5f - 0.1f},
                         {-0.62f, d, 2.0f},
                         {0.62f, d, 2.0f},
                         {0.22f, d, -2.35f},
                         {-0.22f, d, -3.95f}};
    if (s.doors.size() > 1) {
        const Door& rear = s.doors[1];
        at.push_back({kHalfWidth - 0.35f, d, rear.z + rear.width * 0.5f + 0.1f});
        at.push_back({kHalfWidth - 0.35f, d, rear.z - rear.width * 0.5f - 0.1f});
        at.push_back({-0.5f, d, rear.z});
    }
    for (Vec3 p : at) rod(b, p, p + Vec3{0, h, 0}, 0.022f, kPole);
    const float z0 = s.sideRear() + 0.3f, z1 = kFrontDoorZ - 0.9f;
    for (float x : {-0.5f, 0.5f}) rod(b, {x, top - 0.2f, z0}, {x, top - 0.2f, z1}, 0.02f, kPole);
}

}  // namespace

// Where each seat's sitter sits, bench by bench.
std::vector<Vec3> seatPlaces(const Shape& s) {
    std::vector<Vec3> out;
    for (const Bench& bench : benches(s))
        for (int k = 0; k < bench.seats; ++k)
            out.push_back(bench.at + Vec3{(float(k) - float(bench.seats - 1) * 0.5f) * kSeatPitch, 0, 0});
    return out;
}

// What the windows show: floor, lining, ceiling lamps, the seats, the driver, and the poles of a
// city bus or the steps and parcel racks of a coach. Lit at night, as the bus's own lamps light it.
void interior(World& w, GameObject* model, const Shape& s, bool night) {
    MeshBuilder b;
    const float hi = kInnerHalfWidth, d = s.deck, top = s.ceiling();
    const float zf = s.sideFront(), zr = s.sideRear();
    // The floor, open over the steps at the doors.
    const float well = hi - 0.45f;
    b.quad({-hi, d, zr}, {well, d, zr}, {well, d, zf}, {-hi, d, zf}, kFloor, {0, 1, 0});
    for (auto [a, e] : clearOfDoors(s, 1, zr, zf))
        b.quad({well, d, a}, {hi, d, a}, {hi, d, e}, {well, d, e}, kFloor, {0, 1, 0});
    b.quad({-hi, top, zr}, {hi, top, zr}, {hi, top, zf}, {-hi, top, zf}, kLining, {0, -1, 0});
    for (float x : {-0.5f, 0.5f})
        b.quad({x - 0.08f, top - 0.005f, zr + 0.4f}, {x + 0.08f, top - 0.005f, zr + 0.4f},
               {x + 0.08f, top - 0.005f, zf - 0.6f}, {x - 0.08f, top - 0.005f, zf - 0.6f}, kCeilingLamp, {0, -1, 0});
    for (float side : {-1.0f, 1.0f}) wall(b, side * hi, -side, zr, zf, d, top, sideHoles(s, side), kLining);
    b.quad({-hi, d, zf}, {hi, d, zf}, {hi, top, zf}, {-hi, top, zf}, shade(kLining, 0.9f), {0, 0, -1});
    b.quad({-hi, d, zr}, {hi, d, zr}, {hi, top, zr}, {-hi, top, zr}, shade(kLining, 0.9f), {0, 0, 1});
    // The step up from the kerb at each door, its edge marked yellow.
    for (const Door& door : s.doors) {
        const int steps = s.coach() ? 3 : 1;
        for (int i = 0; i < steps; ++i) {
            const float y1 = kSkirtY + (d - 0.01f - kSkirtY) * float(i + 1) / float(steps),
                        depth = 0.45f - 0.12f * float(i);
            b.box({hi - depth * 0.5f - 0.12f * float(i), (kSkirtY + y1) * 0.5f, door.z},
                  {depth, y1 - kSkirtY, door.width}, kFloor);
            b.box({hi - 0.12f * float(i) - depth + 0.03f, y1 + 0.003f, door.z}, {0.05f, 0.006f, door.width}, kStepEdge);
        }
    }
    const MeshColor fabric = s.coach() ? kCoachFabric : kCityFabric;
    for (const Bench& k : benches(s)) bench(b, k, s.coach(), fabric);
    driver(b, s);
    if (s.coach()) {
        for (float side : {-1.0f, 1.0f})
            b.box({side * (hi - 0.2f), top - 0.06f, (zr + zf) * 0.5f - 0.5f}, {0.4f, 0.05f, zf - zr - 2.0f},
                  shade(kLining, 0.7f));
    } else {
        poles(b, s);
    }
    // Lit evenly by its own lamps, brighter at night: no sun or street light needs to reach in
    // under the roof for the seats to show through the glass.
    GameObject* o = b.attach(w, model, "Interior", true, false, false);
    o->getComponent<MeshRenderer>()->color = night ? MeshColor{0.82f, 0.8f, 0.74f, 1} : MeshColor{0.6f, 0.6f, 0.6f, 1};
}

}  // namespace sl::bus
