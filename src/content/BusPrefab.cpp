#include "content/BusPrefab.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/CockpitPrefab.h"
#include "content/LevelUi.h"
#include "content/MeshParts.h"
#include "driving/CameraController.h"
#include "driving/CameraLens.h"
#include "driving/Dashboard.h"
#include "driving/GameControler.h"
#include "driving/SoundManager.h"
#include "driving/SpeedoMeterWorking.h"
#include "driving/SteeringWheel.h"
#include "driving/VehicleInputAdapter.h"
#include "level/BusWorking.h"
#include "level/GameCompleteScript.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioChannel.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/EngineSound.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehiclePhysics.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/PointLight.h"
#include "traffic/checkSignalForPlayer.h"

namespace sl {

namespace {

constexpr MeshColor kGlass{0.14f, 0.18f, 0.24f, 1};
constexpr MeshColor kLitGlass{0.95f, 0.86f, 0.58f, 1};
constexpr MeshColor kTyre{0.07f, 0.07f, 0.07f, 1};
constexpr MeshColor kBrake{0.95f, 0.08f, 0.05f, 1};
constexpr MeshColor kAmber{1.0f, 0.6f, 0.05f, 1};
constexpr MeshColor kHeadlamp{1.0f, 0.97f, 0.85f, 1};

constexpr MeshColor kRubber{0.06f, 0.06f, 0.07f, 1};
constexpr MeshColor kRim{0.78f, 0.79f, 0.8f, 1};
constexpr MeshColor kHub{0.35f, 0.36f, 0.38f, 1};
constexpr MeshColor kBumper{0.16f, 0.16f, 0.18f, 1};
constexpr MeshColor kArch{0.04f, 0.04f, 0.05f, 1};
constexpr MeshColor kLens{0.92f, 0.92f, 0.86f, 1};
constexpr MeshColor kTailLens{0.55f, 0.05f, 0.04f, 1};
constexpr MeshColor kDisplayPanel{0.05f, 0.05f, 0.06f, 1};
constexpr MeshColor kDisplayText{1.0f, 0.62f, 0.08f, 1};
constexpr MeshColor kRoofWhite{0.93f, 0.93f, 0.92f, 1};
constexpr MeshColor kSkirt{0.22f, 0.22f, 0.24f, 1};
constexpr MeshColor kChrome{0.72f, 0.74f, 0.77f, 1};

// Inside.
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

constexpr float kHalfLength = kBusLength * 0.5f;
constexpr float kHalfWidth = kBusWidth * 0.5f;
// The door the figures board and leave by, ahead of the front wheels, and the city buses' second.
constexpr float kFrontDoorZ = 4.7f;
constexpr float kRearDoorZ = -0.6f;
// The physics is given the same axles, so the drawn wheels sit on them.
constexpr float kFrontAxle = buses::kBusSize.frontAxle;
constexpr float kRearAxle = buses::kBusSize.rearAxle;
constexpr float kWheelRadius = buses::kBusSize.wheelRadius;
constexpr float kTyreWidth = 0.3f;
// Bottom edge of the body sides.
constexpr float kSkirtY = 0.32f;
// The walls' inner face, and the driver's seat (on the left, across from the doors).
constexpr float kInnerHalfWidth = kHalfWidth - 0.05f;
constexpr float kDriverX = -0.62f;

// A door opening on the kerb side: its middle along the bus, its width, and one leaf or two.
struct Door {
    float z, width;
    int leaves;
};

// The measures one body is drawn from.
struct Shape {
    buses::BusBody body;
    float front, rear, roof;
    float winBottom, winTop;  // the side window band
    float screenBottom;       // windscreen
    float nose;               // length of the bevelled front
    float bevel;              // roof edge
    float deck;               // the floor inside: low on a city bus, over the luggage on a coach
    std::vector<Door> doors;  // front first
    MeshColor tint;           // the side glass
    float glassAlpha;         // how much of the inside it hides
    bool coach() const { return body == buses::BusBody::Coach || body == buses::BusBody::HighDeck; }
    float screenTop() const { return roof - (coach() ? 0.62f : 0.5f); }
    float doorTop() const { return winTop; }
    // The window band along the sides, and the ceiling inside at its top (or the roof's bevel).
    float bandStart() const { return rear + 0.45f; }
    float bandEnd() const { return front - nose - 0.05f; }
    float ceiling() const { return std::min(winTop, roof - bevel); }
    // The body sides between the front and the back sections.
    float sideFront() const { return front - nose; }
    float sideRear() const { return rear + 0.2f; }
};

Shape shapeOf(const buses::BusType& type) {
    Shape s{type.shape,
            kHalfLength,
            -kHalfLength,
            type.roof,
            1.2f,
            type.roof - 0.38f,
            0.95f,
            0.3f,
            0.2f,
            kBusFloor,
            {{kFrontDoorZ, 1.25f, 2}, {kRearDoorZ, 1.3f, 2}},
            {0.3f, 0.4f, 0.46f, 1},
            0.42f};
    switch (type.shape) {
        case buses::BusBody::Midi:
            s.winBottom = 1.25f;
            s.bevel = 0.26f;
            s.doors = {{kFrontDoorZ, 1.15f, 2}, {kRearDoorZ, 1.15f, 2}};
            break;
        case buses::BusBody::City: break;
        case buses::BusBody::Coach:
            s.winBottom = 1.75f, s.winTop = type.roof - 0.3f, s.screenBottom = 1.15f, s.nose = 0.55f, s.bevel = 0.34f;
            s.deck = 1.15f;
            break;
        case buses::BusBody::HighDeck:
            s.winBottom = 2.0f, s.winTop = type.roof - 0.18f, s.screenBottom = 1.2f, s.nose = 0.6f, s.bevel = 0.42f;
            s.deck = 1.35f;
            break;
    }
    if (s.coach()) {
        // One narrow door at the front, up steps to the deck; the glass is tinted dark.
        s.doors = {{kFrontDoorZ, 0.9f, 1}};
        s.tint = {0.07f, 0.08f, 0.1f, 1};
        s.glassAlpha = 0.64f;
    }
    return s;
}

// The stretches of [z0, z1] on one side that no door interrupts: all of it on the left, around
// the door openings on the right. Slivers narrower than a pillar are dropped.
std::vector<std::pair<float, float>> clearOfDoors(const Shape& s, float side, float z0, float z1) {
    std::vector<std::pair<float, float>> out;
    float from = z0;
    if (side > 0)
        for (auto it = s.doors.rbegin(); it != s.doors.rend(); ++it) {
            const float d0 = it->z - it->width * 0.5f, d1 = it->z + it->width * 0.5f;
            if (d1 <= from || d0 >= z1) continue;
            if (d0 - from > 0.12f) out.push_back({from, d0});
            from = d1;
        }
    if (z1 - from > 0.12f) out.push_back({from, z1});
    return out;
}

// Cross-section of the body: upright sides, chamfered along the roof and at the skirt.
std::vector<Vec3> outline(float hw, float top, float bevel) {
    return {{hw - 0.06f, kSkirtY, 0},    {hw, kSkirtY + 0.1f, 0},      {hw, top - bevel, 0},
            {hw - bevel * 0.7f, top, 0}, {-hw + bevel * 0.7f, top, 0}, {-hw, top - bevel, 0},
            {-hw, kSkirtY + 0.1f, 0},    {-hw + 0.06f, kSkirtY, 0}};
}

// An upright rectangle on the side wall at x (facing out), from z0 to z1 and y0 to y1.
void sidePanel(MeshBuilder& b, float x, float z0, float z1, float y0, float y1, MeshColor c) {
    b.quad({x, y0, z0}, {x, y0, z1}, {x, y1, z1}, {x, y1, z0}, c, {x, 0, 0});
}

// An upright rectangle across the bus at z (facing out, front or back), from x0 to x1 and y0 to y1.
void endPanel(MeshBuilder& b, float z, float x0, float x1, float y0, float y1, MeshColor c) {
    b.quad({x0, y0, z}, {x1, y0, z}, {x1, y1, z}, {x0, y1, z}, c, {0, 0, z});
}

// A gap in a wall: from z0 to z1 along the bus, y0 to y1 up.
struct Hole {
    float z0, z1, y0, y1;
};

// An upright wall at x, seen from the side `facing` points to (+1 or -1 along x), from z0 to z1
// and y0 to y1, with the holes left open (they may overlap).
void wall(MeshBuilder& b, float x, float facing, float z0, float z1, float y0, float y1, const std::vector<Hole>& holes,
          MeshColor c) {
    std::vector<float> cuts{z0, z1};
    for (const Hole& h : holes)
        for (float z : {h.z0, h.z1})
            if (z > z0 && z < z1) cuts.push_back(z);
    std::sort(cuts.begin(), cuts.end());
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        const float a = cuts[i], e = cuts[i + 1];
        if (e - a < 1e-4f) continue;
        const float mid = (a + e) * 0.5f;
        std::vector<std::pair<float, float>> gaps;
        for (const Hole& h : holes)
            if (mid > h.z0 && mid < h.z1) gaps.push_back({h.y0, h.y1});
        std::sort(gaps.begin(), gaps.end());
        float y = y0;
        for (auto [g0, g1] : gaps) {
            if (g0 > y)
                b.quad({x, y, a}, {x, y, e}, {x, std::min(g0, y1), e}, {x, std::min(g0, y1), a}, c, {facing, 0, 0});
            y = std::max(y, g1);
            if (y >= y1) break;
        }
        if (y < y1) b.quad({x, y, a}, {x, y, e}, {x, y1, e}, {x, y1, a}, c, {facing, 0, 0});
    }
}

// The openings in one side: the window band, and on the door side the doors, skirt to door top.
std::vector<Hole> sideHoles(const Shape& s, float side) {
    std::vector<Hole> holes{{s.bandStart(), s.bandEnd(), s.winBottom, s.winTop}};
    if (side > 0)
        for (const Door& d : s.doors)
            holes.push_back({d.z - d.width * 0.5f, d.z + d.width * 0.5f, kSkirtY, s.doorTop()});
    return holes;
}

// The dark arch over a wheel on both sides, with a lip in the skirt colour.
void wheelArch(MeshBuilder& b, float z) {
    constexpr int kSteps = 8;
    constexpr float r = 0.64f, lip = 0.72f;
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (kHalfWidth + 0.006f), xl = side * (kHalfWidth + 0.012f);
        const Vec3 c{x, kWheelRadius, z};
        for (int i = 0; i < kSteps; ++i) {
            const float a0 = kPi * float(i) / kSteps, a1 = kPi * float(i + 1) / kSteps;
            const Vec3 p0{0, r * std::sin(a0), r * std::cos(a0)}, p1{0, r * std::sin(a1), r * std::cos(a1)};
            b.tri(c, c + p0, c + p1, kArch, {side, 0, 0});
            const Vec3 q0{0, lip * std::sin(a0), lip * std::cos(a0)}, q1{0, lip * std::sin(a1), lip * std::cos(a1)};
            const Vec3 cl{xl, kWheelRadius, z};
            b.quad(cl + p0, cl + q0, cl + q1, cl + p1, kSkirt, {side, 0, 0});
        }
        sidePanel(b, x, z - r, z + r, kSkirtY, kWheelRadius, kArch);
    }
}

// A tyre with its rim and hub, axle along x, centred.
void wheelMesh(MeshBuilder& b, float radius, float width) {
    b.cylinder({}, 0, radius, width, kTyre, 16);
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (width * 0.5f + 0.005f);
        b.disc({x, 0, 0}, 0, radius * 0.64f, kRim, 16, side);
        b.disc({x + side * 0.004f, 0, 0}, 0, radius * 0.24f, kHub, 8, side);
    }
}

void destinationText(MeshBuilder& lit, const buses::BusType& type, Vec3 centre, Vec3 across, float width) {
    const std::string route = type.route, dest = type.destination;
    const float routeCell = 0.05f, destCell = std::min(0.042f, (width - 0.3f) / (4 * float(dest.size()) + 4 * 3));
    const float routeW = MeshBuilder::textWidth(route, routeCell);
    const Vec3 left = centre - across * (width * 0.5f);
    lit.text(route, left + across * (0.12f + routeW * 0.5f), across, routeCell, kDisplayText);
    const float rest = width - routeW - 0.24f;
    lit.text(dest, left + across * (0.12f + routeW + 0.12f + rest * 0.5f), across, destCell, kDisplayText);
}

// A coach's luggage bays between the axles: hatch panels with their seams and a handle each.
void luggageBays(MeshBuilder& b, const buses::BusType& type, const Shape& s, float side) {
    const float xf = side * (kHalfWidth + 0.013f), xs = side * (kHalfWidth + 0.017f);
    const float y0 = kSkirtY + 0.14f, y1 = s.deck - 0.1f;
    const MeshColor seam = shade(type.body, 0.45f), fill = shade(type.body, 0.92f);
    const float first = kRearAxle + 0.76f, last = kFrontAxle - 0.76f;
    constexpr int kHatches = 3;
    const float pitch = (last - first) / kHatches;
    for (int i = 0; i < kHatches; ++i) {
        const float z0 = first + pitch * float(i) + 0.04f, z1 = z0 + pitch - 0.08f;
        sidePanel(b, xf, z0, z1, y0, y1, fill);
        sidePanel(b, xs, z0 - 0.03f, z1 + 0.03f, y0 - 0.03f, y0, seam);
        sidePanel(b, xs, z0 - 0.03f, z1 + 0.03f, y1, y1 + 0.03f, seam);
        sidePanel(b, xs, z0 - 0.03f, z0, y0, y1, seam);
        sidePanel(b, xs, z1, z1 + 0.03f, y0, y1, seam);
        const float hz = (z0 + z1) * 0.5f;
        sidePanel(b, xs, hz - 0.18f, hz + 0.18f, y0 + 0.1f, y0 + 0.16f, kChrome);
    }
}

// What is painted on and fixed to the shell (see shellBase): roof, livery, bumpers, lamps'
// lenses, windscreen and rear glass, display panels, door frames, mirrors and wheel arches.
void shell(MeshBuilder& b, const buses::BusType& type, const Shape& s) {
    const float hw = kHalfWidth;
    const MeshColor paint = type.body, trim = type.stripe;
    const float zf = s.sideFront(), zr = s.sideRear();

    // Roof: white on the city buses, with the air-conditioning pod; a coach keeps its paint.
    const float roofY = s.roof + 0.004f;
    const float rx = hw - s.bevel * 0.7f;
    if (!s.coach()) {
        b.quad({-rx, roofY, zr}, {rx, roofY, zr}, {rx, roofY, zf}, {-rx, roofY, zf}, kRoofWhite, {0, 1, 0});
        b.box({0, s.roof + 0.14f, s.front * 0.15f}, {1.5f, 0.28f, 2.6f}, kRoofWhite);
        b.box({0, s.roof + 0.08f, s.rear + 1.6f}, {1.2f, 0.16f, 1.4f}, shade(kRoofWhite, 0.85f));
    } else {
        b.box({0, s.roof + 0.05f, 0.5f}, {0.8f, 0.1f, 0.9f}, shade(paint, 0.8f));
        b.box({0, s.roof + 0.05f, -3.0f}, {0.8f, 0.1f, 0.9f}, shade(paint, 0.8f));
    }

    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (hw + 0.01f), xp = side * (hw + 0.016f);
        // Skirt, the livery band under the windows and a sweep up at the back.
        for (auto [a, e] : clearOfDoors(s, side, zr, zf)) {
            sidePanel(b, x, a, e, kSkirtY, kSkirtY + 0.2f, kSkirt);
            sidePanel(b, x, a, e, s.winBottom - 0.3f, s.winBottom - 0.1f, trim);
        }
        b.quad({x, kSkirtY + 0.25f, zr}, {x, kSkirtY + 0.25f, zr + 3.2f}, {x, s.winBottom - 0.3f, zr + 1.6f},
               {x, s.winBottom - 0.3f, zr}, trim, {x, 0, 0});
        // Window pillars and the rubber round the band, over the glass.
        const float z0 = s.bandStart(), z1 = s.bandEnd();
        for (auto [a, e] : clearOfDoors(s, side, z0, z1)) {
            sidePanel(b, xp, a, e, s.winTop, s.winTop + 0.05f, kRubber);
            sidePanel(b, xp, a, e, s.winBottom - 0.05f, s.winBottom, kRubber);
        }
        const int bays = std::max(1, int((z1 - z0) / (s.coach() ? 1.6f : 1.35f)));
        for (int i = 0; i <= bays; ++i) {
            const float z = z0 + (z1 - z0) * float(i) / float(bays);
            if (clearOfDoors(s, side, z - 0.07f, z + 0.07f).empty()) continue;
            sidePanel(b, xp, z - 0.07f, z + 0.07f, s.winBottom, s.winTop, i == 0 || i == bays ? paint : kRubber);
        }
        // The door openings' frames.
        if (side > 0)
            for (const Door& d : s.doors) {
                const float d0 = d.z - d.width * 0.5f, d1 = d.z + d.width * 0.5f, top = s.doorTop();
                sidePanel(b, xp, d0 - 0.06f, d0, kSkirtY, top, kRubber);
                sidePanel(b, xp, d1, d1 + 0.06f, kSkirtY, top, kRubber);
                sidePanel(b, xp, d0 - 0.06f, d1 + 0.06f, top, top + 0.06f, kRubber);
            }
        if (s.coach()) luggageBays(b, type, s, side);
        // Mirrors on arms ahead of the front corners.
        const float mx = side * (hw + 0.32f);
        b.box({side * (hw + 0.16f), s.roof - 0.5f, s.front - 0.15f}, {0.34f, 0.05f, 0.05f}, kRubber);
        b.box({mx, s.roof - 0.78f, s.front - 0.1f}, {0.09f, 0.5f, 0.2f}, kRubber);
    }
    wheelArch(b, kFrontAxle);
    wheelArch(b, kRearAxle);
    if (s.body == buses::BusBody::HighDeck) wheelArch(b, kRearAxle - 1.35f);

    // Front: bumper, lamp lenses, windscreen with a glint and wipers, the display's panel.
    const float zfr = s.front + 0.012f;
    const float fx = hw - 0.12f;
    b.box({0, 0.47f, s.front + 0.06f}, {kBusWidth - 0.08f, 0.32f, 0.16f}, kBumper);
    endPanel(b, zfr, -fx, fx, s.screenBottom - 0.22f, s.screenBottom - 0.06f, trim);
    for (float side : {-1.0f, 1.0f}) {
        endPanel(b, zfr, side > 0 ? fx - 0.62f : -fx, side > 0 ? fx - 0.12f : -fx + 0.5f, 0.68f, 0.86f, kLens);
        endPanel(b, zfr, side > 0 ? fx - 0.12f : -fx, side > 0 ? fx : -fx + 0.12f, 0.68f, 0.86f, kAmber);
    }
    if (s.coach()) {
        // A coach's grille between the lamps, in chrome bars.
        endPanel(b, zfr, -0.5f, 0.5f, 0.66f, 0.9f, kRubber);
        for (int i = 0; i < 3; ++i)
            endPanel(b, zfr + 0.002f, -0.46f, 0.46f, 0.7f + 0.07f * float(i), 0.73f + 0.07f * float(i), kChrome);
    }
    const float screenTop = s.screenTop();
    const float sx = hw - 0.2f;
    endPanel(b, zfr, -sx, sx, s.screenBottom, screenTop, kGlass);
    b.quad({-sx + 0.3f, s.screenBottom + 0.1f, zfr + 0.002f}, {-sx + 0.55f, s.screenBottom + 0.1f, zfr + 0.002f},
           {-sx + 1.15f, screenTop - 0.1f, zfr + 0.002f}, {-sx + 0.9f, screenTop - 0.1f, zfr + 0.002f},
           shade(kGlass, 1.9f), {0, 0, 1});
    if (s.coach()) endPanel(b, zfr + 0.003f, -0.04f, 0.04f, s.screenBottom, screenTop, kRubber);
    for (float wx : {-0.5f, 0.55f})
        b.quad({wx - 0.02f, s.screenBottom + 0.04f, zfr + 0.004f}, {wx + 0.02f, s.screenBottom + 0.04f, zfr + 0.004f},
               {wx - 0.38f, s.screenBottom + 0.62f, zfr + 0.004f}, {wx - 0.42f, s.screenBottom + 0.62f, zfr + 0.004f},
               kRubber, {0, 0, 1});
    endPanel(b, zfr, -(hw - 0.3f), hw - 0.3f, screenTop + 0.04f, screenTop + 0.36f, kDisplayPanel);

    // Back: bumper, tall lamp clusters, the rear window, the engine's louvres.
    const float zrr = s.rear - 0.012f;
    const float tx = hw - 0.1f;
    b.box({0, 0.47f, s.rear - 0.06f}, {kBusWidth - 0.08f, 0.32f, 0.16f}, kBumper);
    for (float side : {-1.0f, 1.0f}) {
        const float a = side * tx, c = side * (tx - 0.26f);
        endPanel(b, zrr, std::min(a, c), std::max(a, c), 0.7f, 1.25f, kTailLens);
        endPanel(b, zrr, std::min(a, c), std::max(a, c), 1.25f, 1.5f, kAmber);
    }
    const float rearBottom = s.coach() ? s.winBottom : s.roof - 1.25f;
    endPanel(b, zrr, -(hw - 0.3f), hw - 0.3f, rearBottom, s.roof - 0.55f, kGlass);
    endPanel(b, zrr, -0.45f, 0.45f, s.roof - 0.5f, s.roof - 0.2f, kDisplayPanel);
    // Louvres over the engine: low on a city bus, the whole lower back of a coach.
    const int louvres = s.coach() ? 6 : 4;
    const float lw = s.coach() ? 0.85f : 0.7f;
    for (int i = 0; i < louvres; ++i)
        endPanel(b, zrr, -lw, lw, 0.8f + 0.12f * float(i), 0.85f + 0.12f * float(i), kBumper);
    if (s.coach()) endPanel(b, zrr, -lw, lw, rearBottom - 0.3f, rearBottom - 0.12f, trim);
}

// The shell under all of that, put in after what lies on it: drawn first, the panels, glass and
// lamps hide the shell behind them from the depth test, which then shades it only where it shows.
// Its sides leave the window band and the door openings open, so the inside shows through.
void shellBase(MeshBuilder& b, const buses::BusType& type, const Shape& s) {
    const float hw = kHalfWidth;
    const MeshColor paint = type.body;
    const auto mid = outline(hw, s.roof, s.bevel);
    const auto nose = outline(hw - 0.1f, s.roof - (s.coach() ? 0.22f : 0.06f), s.bevel);
    const auto tail = outline(hw - 0.08f, s.roof - 0.05f, s.bevel);
    const float zf = s.sideFront(), zr = s.sideRear();
    // Between the front and the back: every face of the outline but the two upright sides.
    const Vec3 centre{0, (kSkirtY + s.roof) * 0.5f, 0};
    for (size_t i = 0; i < mid.size(); ++i) {
        const Vec3 a = mid[i], c = mid[(i + 1) % mid.size()];
        if (std::fabs(a.x - c.x) < 1e-4f && std::fabs(a.x) > hw - 1e-3f) continue;
        b.quad({a.x, a.y, zr}, {c.x, c.y, zr}, {c.x, c.y, zf}, {a.x, a.y, zf}, paint, (a + c) * 0.5f - centre);
    }
    for (float side : {-1.0f, 1.0f})
        wall(b, side * hw, side, zr, zf, kSkirtY + 0.1f, s.roof - s.bevel, sideHoles(s, side), paint);
    b.loft(mid, zf, nose, s.front, paint);
    b.cap(nose, s.front, paint, 1);
    b.loft(tail, s.rear, mid, zr, paint);
    b.cap(tail, s.rear, paint, -1);
}

// Everything that lights up at night on the outside: the destination displays front, side and
// back.
void displays(MeshBuilder& b, const buses::BusType& type, const Shape& s) {
    const float width = 2 * (kHalfWidth - 0.3f);
    destinationText(b, type, {0, s.screenTop() + 0.2f, s.front + 0.02f}, {-1, 0, 0}, width);
    b.text(type.route, {0, s.roof - 0.35f, s.rear - 0.02f}, {1, 0, 0}, 0.04f, kDisplayText);
    // Beside the front door, in the top of the first window.
    const float z = kFrontDoorZ - 1.7f;
    destinationText(b, type, {kHalfWidth + 0.03f, s.winTop - 0.18f, z}, {0, 0, 1}, 1.3f);
}

// The side glass, its own see-through mesh: tinted by day, lit from inside at night.
void windowBand(MeshBuilder& b, const Shape& s, MeshColor glass) {
    const float z0 = s.bandStart(), z1 = s.bandEnd();
    for (float side : {-1.0f, 1.0f}) {
        const float x = side * (kHalfWidth + 0.008f);
        for (auto [a, e] : clearOfDoors(s, side, z0, z1)) {
            sidePanel(b, x, a, e, s.winBottom, s.winTop, glass);
            // A glint across each pane.
            const float h = s.winTop - s.winBottom, xg = side * (kHalfWidth + 0.011f);
            for (float g = a + 0.3f; g + 0.5f < e; g += 2.7f)
                b.quad({xg, s.winBottom + 0.08f, g}, {xg, s.winBottom + 0.08f, g + 0.22f},
                       {xg, s.winTop - 0.08f, g + 0.22f + h * 0.4f}, {xg, s.winTop - 0.08f, g + h * 0.4f},
                       shade(glass, 1.8f), {side, 0, 0});
        }
    }
}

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

// Where each seat's sitter sits, bench by bench.
std::vector<Vec3> seatPlaces(const Shape& s) {
    std::vector<Vec3> out;
    for (const Bench& bench : benches(s))
        for (int k = 0; k < bench.seats; ++k)
            out.push_back(bench.at + Vec3{(float(k) - float(bench.seats - 1) * 0.5f) * kSeatPitch, 0, 0});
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

void body(World& w, GameObject* bus, const buses::BusType& type, bool night) {
    GameObject* model = w.createObject("Model", bus);
    const Shape s = shapeOf(type);
    MeshBuilder b;
    shell(b, type, s);
    shellBase(b, type, s);
    b.attach(w, model, "Body");
    // See-through: the renderer blends a mesh whose colour is not opaque over what lies behind.
    windowBand(b, s, night ? kLitGlass : s.tint);
    GameObject* glass = b.attach(w, model, "Windows", night, false, false);
    glass->getComponent<MeshRenderer>()->color.a = night ? s.glassAlpha * 0.6f : s.glassAlpha;
    interior(w, model, s, night);
    displays(b, type, s);
    b.attach(w, model, "Destination", true, false, false);
    MeshBuilder tyre;
    wheelMesh(tyre, kWheelRadius, kTyreWidth);
    const float wx = kHalfWidth - kTyreWidth * 0.5f + 0.03f;
    for (float z : {kFrontAxle, kRearAxle})
        for (float x : {-wx, wx}) {
            GameObject* wheel = marker(w, model, "Wheel", {x, kWheelRadius, z});
            MeshBuilder copy = tyre;
            copy.moveInto(*wheel->addComponent<MeshRenderer>());
        }
    if (s.body == buses::BusBody::HighDeck) {
        // The tourer's trailing axle rolls along; only the driven pair and the steered pair are wheels.
        MeshBuilder tag;
        for (float x : {-wx, wx}) {
            tag.place({x, kWheelRadius, kRearAxle - 1.35f});
            wheelMesh(tag, kWheelRadius, kTyreWidth);
        }
        tag.place({});
        tag.attach(w, model, "TagAxle");
    }
}

void lamps(World& w, GameObject* bus, const Shape& s, bool night) {
    const float hw = kHalfWidth, zf = s.front + 0.03f, zr = s.rear - 0.03f;
    GameObject* brakes = w.createObject("backlights", bus);
    for (float x : {-(hw - 0.23f), hw - 0.23f})
        meshPart(w, brakes, "Brake", MeshShape::Box, {0.28f, 0.56f, 0.03f}, {x, 0.97f, zr}, kBrake, true);
    brakes->setActive(false);

    // Child 0 the right-hand lamps, child 1 the left-hand ones; the indicators switch them.
    GameObject* signals = w.createObject("carsignals", bus);
    for (float side : {1.0f, -1.0f}) {
        GameObject* group = w.createObject(side > 0 ? "Right" : "Left", signals);
        meshPart(w, group, "Front", MeshShape::Box, {0.14f, 0.2f, 0.03f}, {side * (hw - 0.18f), 0.77f, zf}, kAmber,
                 true);
        meshPart(w, group, "Rear", MeshShape::Box, {0.28f, 0.27f, 0.03f}, {side * (hw - 0.23f), 1.375f, zr}, kAmber,
                 true);
        group->setActive(false);
    }
    signals->setActive(false);

    GameObject* head = w.createObject("Headlights", bus);
    for (float x : {-(hw - 0.57f), hw - 0.57f})
        meshPart(w, head, "Lamp", MeshShape::Box, {0.5f, 0.18f, 0.03f}, {x, 0.77f, zf}, kHeadlamp, true);
    GameObject* beam = marker(w, head, "Beam", {0, 1.0f, s.front + 6});
    auto* light = beam->addComponent<PointLight>();
    light->color = kHeadlamp;
    light->range = 28;
    light->intensity = 1.4f;
    head->setActive(night);
}

// A leaf, `width` along the bus and `height` tall, centred: glass in a dark frame, a painted kick
// panel at the foot, its leading edge's rubber seal towards +z.
void doorLeafMesh(MeshBuilder& b, MeshColor paint, float width, float height) {
    const float hh = height * 0.5f, hz = width * 0.5f;
    b.box({0, 0.1f, 0}, {0.03f, height - 0.3f, width}, shade(kGlass, 1.3f));
    b.box({0, -hh + 0.2f, 0}, {0.05f, 0.4f, width + 0.02f}, paint);
    b.box({0, hh - 0.03f, 0}, {0.06f, 0.07f, width + 0.04f}, kRubber);
    b.box({0, -hh + 0.03f, 0}, {0.06f, 0.07f, width + 0.04f}, kRubber);
    for (float z : {-hz, hz}) b.box({0, 0, z}, {0.06f, height, 0.05f}, kRubber);
    b.box({0, 0, hz + 0.03f}, {0.07f, height, 0.04f}, kRubber);
}

// One leaf of a door: the point it turns or slides from (bus space), where its middle lies from
// there along the bus, which way its seal faces, and how it opens.
struct Leaf {
    std::string name;
    Vec3 at;
    float width, height;
    float middle;  // along z from `at` to the leaf's middle
    float yaw;     // 180 turns the seal of a leaf hung at its front edge to face back
    float swing;   // degrees about the hinge when open (into the bus)
    float slide;   // metres along z when open
};

std::vector<Leaf> leaves(const Shape& s) {
    std::vector<Leaf> out;
    const float bottom = kSkirtY + 0.06f, height = s.doorTop() - bottom, y = bottom + height * 0.5f;
    const float x = kHalfWidth + 0.04f;
    for (size_t i = 0; i < s.doors.size(); ++i) {
        const Door& d = s.doors[i];
        const std::string name = i == 0 ? "FrontDoor" : "RearDoor";
        if (d.leaves == 1) {
            // A coach's door steps out and slides back along the body.
            out.push_back({name, {x, y, d.z}, d.width, height, 0, 0, 0, -(d.width - 0.05f)});
        } else {
            // A pair parts in the middle, each leaf swinging in about its outer edge to stand
            // across the end of the doorway: a leaf sliding forward would pass the front.
            const float w = d.width * 0.5f, h = w * 0.5f;
            out.push_back({name, {x, y, d.z - 2 * h}, w, height, h, 0, -90, 0});
            out.push_back({name + "2", {x, y, d.z + 2 * h}, w, height, -h, 180, 90, 0});
        }
    }
    return out;
}

void leafMesh(MeshBuilder& b, const Leaf& l, MeshColor paint, Vec3 origin = {}) {
    b.place(origin + Vec3{0, 0, l.middle}, l.yaw);
    doorLeafMesh(b, paint, l.width, l.height);
    b.place({});
}

// The leaves open from their places when the stop logic sets "dooropen", and close on "doorclose".
GameObject* doors(World& w, GameObject* bus, const buses::BusType& type, const Shape& s) {
    GameObject* holder = w.createObject("Doors", bus);
    for (const Leaf& l : leaves(s)) {
        GameObject* leaf = marker(w, holder, l.name, l.at);
        MeshBuilder b;
        leafMesh(b, l, type.body);
        b.moveInto(*leaf->addComponent<MeshRenderer>());
        auto* anim = leaf->addComponent<Animator>();
        anim->addParameter("dooropen");
        anim->addParameter("doorclose", true);
        anim->addPose("dooropen", {l.slide == 0 ? 0.0f : 0.12f, 0, l.slide}, {0, l.swing, 0});
    }
    return holder;
}

// Six views: 0 the chase view, 1 the driver's seat camera with its dashboard, 2 a high chase for
// junctions, 3 a wide-angle chase, 4 the kerb-side view for lining up with a bay (also the view
// that circles the bus after a completed parking), 5 the door view from the kerb.
// A follow camera stands 7 m behind its target along the target's heading and 2 or 3 m above it,
// looking at it: a target behind and above the bus puts the camera far enough back to see over
// the roof to the road ahead, a target beside the bus shows its flank and the kerb. Whatever
// stands between a target and its camera pulls the camera in, so none of them ends in a wall.
// Returns the seat camera.
GameObject* cameraPositions(World& w, GameObject* bus) {
    GameObject* cams = w.createObject("campos", bus);
    auto view = [&](const char* name, Vec3 at, float yaw, float fieldOfView) {
        GameObject* o = marker(w, cams, name, at, yaw);
        o->addComponent<CameraLens>()->fieldOfView = fieldOfView;
        return o;
    };
    // Over the roof from 15 m behind: the road from about 15 m ahead of the bumper to the horizon.
    view("Chase", {0, 5.0f, -kHalfLength - 3.0f}, 0, 62);
    // At the driver's eyes, left of the centre line, looking a little down the road; it stands at
    // the windscreen's outer face, so a windscreen drawn solid never blinds it.
    GameObject* seat = marker(w, cams, "DriverSeat", {-0.55f, 2.25f, kHalfLength + 0.1f});
    seat->setLocalEulerAngles({6, 0, 0});
    auto* cam = seat->addComponent<Camera>();
    cam->fieldOfView = 72;
    cam->nearClip = 0.05f;
    cam->depth = 1;
    seat->setActive(false);
    // High chase: 11 m up and 17 m behind the bus's middle, looking down past the nose, so a
    // junction, its lights and the cross traffic are all in sight before the bus reaches them.
    view("HighChase", {0, 8.5f, -10.0f}, 0, 62);
    // Wide: lower and further back with a wide lens, both kerbs and the lanes beside the bus.
    view("Wide", {0, 3.4f, -kHalfLength - 2.2f}, 0, 82);
    // Kerb side: above the pavement edge behind the bus, looking along its door side, so the
    // kerb line, the front corner and the bay's markers ahead are in one picture.
    view("Parking", {kHalfWidth + 1.6f, 1.6f, -2.0f}, -5, 64);
    // Looks at the front door and the queue from ahead of the bus on the pavement side, above head
    // height: the camera stands along the target's back axis, so from there the shelter and the
    // sign are behind the door, and the figures walking to or from it never pass through the lens.
    view("Door", {kHalfWidth + 0.5f, 1.0f, kFrontDoorZ - 0.5f}, -150, 55);
    return seat;
}

// Through the front door onto the deck, along the aisle to a seat, where the figure sits down on
// the seat drawn there.
void boardingPath(World& w, GameObject* bus, const Shape& s) {
    GameObject* pts = w.createObject("BoardingPoints", bus);
    marker(w, pts, "Approach", {kHalfWidth + 2.2f, 0, kFrontDoorZ});
    marker(w, pts, "DoorOutside", {kHalfWidth + 0.7f, 0, kFrontDoorZ});
    marker(w, pts, "DoorInside", {kHalfWidth - 0.8f, s.deck, kFrontDoorZ});
    GameObject* aisle = w.createObject("Aisle", pts);
    GameObject* seats = w.createObject("Seats", pts);
    // Each waiting figure adds its own first and last waypoints here.
    w.createObject("Riders", pts);
    const std::vector<Vec3> places = seatPlaces(s);
    for (size_t i = 0; i < places.size(); ++i) {
        marker(w, aisle, "Aisle" + std::to_string(i), {0, s.deck, places[i].z});
        marker(w, seats, "Seat" + std::to_string(i), places[i]);
    }
    // The figure walker heads for the front door.
    GameObject* door = marker(w, bus, "DoorTarget", {kHalfWidth + 0.5f, 0, kFrontDoorZ});
    door->setTag("door");
}

// The catalogue's stats shape the drive: top speed, engine power, steering lock and pulling force.
void tune(VehiclePhysics& v, const buses::BusType& type) {
    v.topSpeedKmh = 64 + 36 * type.speed;
    v.enginePower = 110000 + 100000 * type.engine;
    v.maxSteerAngle = 28 + 10 * type.steering;
    v.maxDriveForce = 16000 + 12000 * type.power;
}

}  // namespace

GameObject* buildBusLook(World& w, GameObject* bus, const buses::BusType& type, bool night) {
    body(w, bus, type, night);
    GameObject* model = bus->find("Model");
    // The shop's buses stand with their doors shut: the leaves are part of the model there.
    MeshBuilder b;
    for (const Leaf& l : leaves(shapeOf(type))) leafMesh(b, l, type.body, l.at);
    b.attach(w, model, "Doors");
    return model;
}

GameObject* buildBus(World& w, GameObject* parent, int index, const buses::BusType& type, const BusWiring& wiring) {
    const LevelUi& ui = *wiring.ui;
    GameObject* bus = w.createObject("Bus" + std::to_string(index), parent);
    bus->setActive(false);

    const Shape shape = shapeOf(type);
    body(w, bus, type, wiring.night);

    GameObject* audio = w.createObject("Audio", bus);
    auto* engine = audio->addComponent<AudioChannel>();
    engine->loop = true;
    engine->playOnEnable = true;
    engine->volume = 0.35f;
    if (auto* clips = w.service<ClipLibrary>()) engine->setClip(clips->get(ClipLibrary::kEngine));

    GameObject* seat = cameraPositions(w, bus);
    lamps(w, bus, shape, wiring.night);
    w.createObject("passengers", bus);
    GameObject* leafHolder = doors(w, bus, type, shape);
    boardingPath(w, bus, shape);

    GameObject* sensor = marker(w, bus, "SignalSensor", {0, 1.2f, shape.front + 0.3f});
    auto* look = sensor->addComponent<checkSignalForPlayer>();
    look->distance = 45;
    // The near line: the front bumper on the stop line.
    look->distance1 = 2.5f;

    // The physics body is the drawn body, floor to roof.
    solidBox(bus, {kBusWidth, shape.roof - kBusFloor, kBusLength}, {0, (shape.roof + kBusFloor) * 0.5f, 0});
    auto* rb = bus->addComponent<Rigidbody>();
    rb->mass = 12000;
    rb->canSleep = false;
    auto* physics = bus->addComponent<VehiclePhysics>();
    physics->frontAxle = kFrontAxle;
    physics->rearAxle = kRearAxle;
    physics->wheelRadius = kWheelRadius;
    tune(*physics, type);
    bus->addComponent<EngineSound>()->vehicle = physics;
    buildCockpit(w, seat)->vehicle = physics;

    auto* adapter = bus->addComponent<VehicleInputAdapter>();
    adapter->target = physics;
    adapter->steerWheel = ui.wheel;

    auto* stopLogic = bus->addComponent<BusWorking>();
    stopLogic->camcontrol = wiring.camera;
    stopLogic->doors = leafHolder;
    stopLogic->parkingbar = ui.parkingBar;
    stopLogic->vehicleControls = ui.controls;
    stopLogic->busdoorbtn = ui.doorButton;
    stopLogic->speedUpPassengerBtn = ui.speedUpButton;
    stopLogic->gamecond = ui.result;
    stopLogic->TurnArround = ui.turnAround;
    stopLogic->controller = ui.controller;
    stopLogic->sound = wiring.sound;

    auto* speedo = bus->addComponent<SpeedoMeterWorking>();
    speedo->needleSprite = ui.needle;
    speedo->sppedText = ui.speedText;

    return bus;
}

BoardingPoints boardingPoints(const GameObject& bus) {
    BoardingPoints p;
    const GameObject* pts = bus.find("BoardingPoints");
    if (!pts) return p;
    p.approach = pts->find("Approach");
    p.doorOutside = pts->find("DoorOutside");
    p.doorInside = pts->find("DoorInside");
    if (const GameObject* aisle = pts->find("Aisle")) p.aisle = aisle->children();
    if (const GameObject* seats = pts->find("Seats")) p.seats = seats->children();
    p.riders = pts->find("Riders");
    return p;
}

}  // namespace sl
