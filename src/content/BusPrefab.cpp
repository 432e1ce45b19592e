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
constexpr MeshColor kLitGlass{0.95f, 0.88f, 0.6f, 1};
constexpr MeshColor kTyre{0.07f, 0.07f, 0.07f, 1};
constexpr MeshColor kBrake{0.95f, 0.08f, 0.05f, 1};
constexpr MeshColor kAmber{1.0f, 0.6f, 0.05f, 1};
constexpr MeshColor kHeadlamp{1.0f, 0.97f, 0.85f, 1};
constexpr MeshColor kSeat{0.25f, 0.3f, 0.45f, 1};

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

constexpr float kHalfLength = kBusLength * 0.5f;
constexpr float kHalfWidth = kBusWidth * 0.5f;
constexpr float kFrontDoorZ = 4.3f;
constexpr float kRearDoorZ = -0.6f;
// Where the physics puts the axles (VehiclePhysics' defaults), so the drawn wheels sit on them.
constexpr float kFrontAxle = 3.3f;
constexpr float kRearAxle = -2.7f;
constexpr float kWheelRadius = 0.5f;
constexpr float kTyreWidth = 0.3f;
// Bottom edge of the body sides.
constexpr float kSkirtY = 0.32f;
// Seat rows from just behind the front door to the back, two seats a row, one each side.
constexpr float kFirstRowZ = 2.8f;
constexpr float kRowPitch = 1.0f;
constexpr float kSeatX = 0.7f;

// The measures one body is drawn from.
struct Shape {
    buses::BusBody body;
    float front, rear, roof;
    float winBottom, winTop;  // the side window band
    float screenBottom;       // windscreen
    float nose;               // length of the bevelled front
    float bevel;              // roof edge
    bool coach() const { return body == buses::BusBody::Coach || body == buses::BusBody::HighDeck; }
};

Shape shapeOf(const buses::BusType& type) {
    Shape s{type.shape, type.length * 0.5f, -type.length * 0.5f, type.roof, 1.2f, type.roof - 0.38f, 0.95f, 0.3f, 0.2f};
    switch (type.shape) {
        case buses::BusBody::Midi:
            s.winBottom = 1.25f;
            s.bevel = 0.26f;
            break;
        case buses::BusBody::City: break;
        case buses::BusBody::Coach:
            s.winBottom = 1.75f, s.winTop = type.roof - 0.3f, s.screenBottom = 1.15f, s.nose = 0.55f, s.bevel = 0.34f;
            break;
        case buses::BusBody::HighDeck:
            s.winBottom = 2.0f, s.winTop = type.roof - 0.18f, s.screenBottom = 1.2f, s.nose = 0.6f, s.bevel = 0.42f;
            break;
    }
    return s;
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

// What is painted on and fixed to the shell (see shellBase): roof, livery, bumpers, lamps'
// lenses, windscreen and rear glass, display panels, mirrors and wheel arches.
void shell(MeshBuilder& b, const buses::BusType& type, const Shape& s) {
    const float hw = kHalfWidth;
    const MeshColor paint = type.body, trim = type.stripe;
    const float zf = s.front - s.nose, zr = s.rear + 0.2f;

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
        sidePanel(b, x, zr, zf, kSkirtY, kSkirtY + 0.2f, kSkirt);
        sidePanel(b, x, zr, zf, s.winBottom - 0.3f, s.winBottom - 0.1f, trim);
        b.quad({x, kSkirtY + 0.25f, zr}, {x, kSkirtY + 0.25f, zr + 3.2f}, {x, s.winBottom - 0.3f, zr + 1.6f},
               {x, s.winBottom - 0.3f, zr}, trim, {x, 0, 0});
        // Window pillars and the rubber round the band, over the glass.
        const float z0 = s.rear + 0.45f, z1 = s.front - s.nose - 0.05f;
        sidePanel(b, xp, z0, z1, s.winTop, s.winTop + 0.05f, kRubber);
        sidePanel(b, xp, z0, z1, s.winBottom - 0.05f, s.winBottom, kRubber);
        const int bays = std::max(1, int((z1 - z0) / (s.coach() ? 1.6f : 1.35f)));
        for (int i = 0; i <= bays; ++i) {
            const float z = z0 + (z1 - z0) * float(i) / float(bays);
            sidePanel(b, xp, z - 0.07f, z + 0.07f, s.winBottom, s.winTop, i == 0 || i == bays ? paint : kRubber);
        }
        if (s.coach()) {
            // Luggage hatches between the axles.
            for (float hz : {-1.6f, 0.2f, 2.0f}) {
                const float y0 = kSkirtY + 0.28f, y1 = s.winBottom - 0.42f;
                sidePanel(b, xp, hz - 0.8f, hz + 0.8f, y0, y0 + 0.03f, shade(paint, 0.6f));
                sidePanel(b, xp, hz - 0.8f, hz + 0.8f, y1 - 0.03f, y1, shade(paint, 0.6f));
                sidePanel(b, xp, hz - 0.8f, hz - 0.77f, y0, y1, shade(paint, 0.6f));
                sidePanel(b, xp, hz + 0.77f, hz + 0.8f, y0, y1, shade(paint, 0.6f));
            }
        }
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
    const float screenTop = s.roof - (s.coach() ? 0.62f : 0.5f);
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

    // Back: bumper, tall lamp clusters, the rear window, the engine grille on a city bus.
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
    if (!s.coach())
        for (int i = 0; i < 4; ++i)
            endPanel(b, zrr, -0.7f, 0.7f, 0.8f + 0.12f * float(i), 0.85f + 0.12f * float(i), kBumper);
}

// The shell under all of that, put in after what lies on it: drawn first, the panels, glass and
// lamps hide the shell behind them from the depth test, which then shades it only where it shows.
void shellBase(MeshBuilder& b, const buses::BusType& type, const Shape& s) {
    const float hw = kHalfWidth;
    const MeshColor paint = type.body;
    const auto mid = outline(hw, s.roof, s.bevel);
    const auto nose = outline(hw - 0.1f, s.roof - (s.coach() ? 0.22f : 0.06f), s.bevel);
    const auto tail = outline(hw - 0.08f, s.roof - 0.05f, s.bevel);
    const float zf = s.front - s.nose, zr = s.rear + 0.2f;
    b.loft(mid, zr, mid, zf, paint);
    b.loft(mid, zf, nose, s.front, paint);
    b.cap(nose, s.front, paint, 1);
    b.loft(tail, s.rear, mid, zr, paint);
    b.cap(tail, s.rear, paint, -1);
}

// Everything that lights up at night on the outside: the destination displays front, side and
// back. The side windows are their own mesh, as they are lit from inside only at night.
void displays(MeshBuilder& b, const buses::BusType& type, const Shape& s) {
    const float screenTop = s.roof - (s.coach() ? 0.62f : 0.5f);
    const float width = 2 * (kHalfWidth - 0.3f);
    destinationText(b, type, {0, screenTop + 0.2f, s.front + 0.02f}, {-1, 0, 0}, width);
    b.text(type.route, {0, s.roof - 0.35f, s.rear - 0.02f}, {1, 0, 0}, 0.04f, kDisplayText);
    // Beside the front door, in the top of the first window.
    const float z = kFrontDoorZ - 1.3f;
    destinationText(b, type, {kHalfWidth + 0.03f, s.winTop - 0.18f, z}, {0, 0, 1}, 1.3f);
}

void windowBand(MeshBuilder& b, const Shape& s, MeshColor glass) {
    const float z0 = s.rear + 0.45f, z1 = s.front - s.nose - 0.05f;
    for (float side : {-1.0f, 1.0f}) sidePanel(b, side * (kHalfWidth + 0.008f), z0, z1, s.winBottom, s.winTop, glass);
}

void body(World& w, GameObject* bus, const buses::BusType& type, bool night) {
    GameObject* model = w.createObject("Model", bus);
    const Shape s = shapeOf(type);
    MeshBuilder b;
    shell(b, type, s);
    // Lit from inside at night, their own glowing mesh; by day the glass is part of the shell,
    // ahead of the panels it lies on.
    if (!night) windowBand(b, s, kGlass);
    shellBase(b, type, s);
    b.attach(w, model, "Body");
    if (night) {
        windowBand(b, s, kLitGlass);
        b.attach(w, model, "Windows", true, true, false);
    }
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

void interior(World& w, GameObject* bus) {
    MeshBuilder b;
    for (int i = 0; i < kBusSeats; ++i) {
        const float z = kFirstRowZ - kRowPitch * float(i / 2);
        const float x = i % 2 == 0 ? -kSeatX : kSeatX;
        b.box({x, kBusFloor + 0.25f, z}, {0.6f, 0.5f, 0.5f}, kSeat);
        b.box({x, kBusFloor + 0.7f, z - 0.22f}, {0.6f, 0.6f, 0.08f}, kSeat);
    }
    // Under the roof: the map from above cannot see it.
    b.attach(w, bus, "Interior", false, false, false);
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
    headlightPool(w, head, {0, 0, s.front + 0.1f}, 2.4f, 34);
    head->setActive(night);
}

// A leaf: glass in a dark frame, split down the middle, a painted kick panel at the foot.
void doorLeafMesh(MeshBuilder& b, MeshColor paint) {
    b.box({0, 0.1f, 0}, {0.03f, 1.8f, 1.0f}, kGlass);
    b.box({0, -0.8f, 0}, {0.05f, 0.4f, 1.04f}, paint);
    b.box({0, 1.02f, 0}, {0.06f, 0.07f, 1.1f}, kRubber);
    b.box({0, -1.02f, 0}, {0.06f, 0.07f, 1.1f}, kRubber);
    for (float z : {-0.52f, 0.0f, 0.52f}) b.box({0, 0, z}, {0.06f, 2.1f, 0.05f}, kRubber);
}

// Door leaves slide back along the body when they open.
GameObject* doors(World& w, GameObject* bus, const buses::BusType& type) {
    GameObject* holder = w.createObject("Doors", bus);
    for (auto [name, z] : {std::pair{"FrontDoor", kFrontDoorZ}, std::pair{"RearDoor", kRearDoorZ}}) {
        GameObject* leaf = marker(w, holder, name, {kHalfWidth + 0.04f, kBusFloor + 1.1f, z});
        MeshBuilder b;
        doorLeafMesh(b, type.body);
        b.moveInto(*leaf->addComponent<MeshRenderer>());
        meshPart(w, leaf, "Frame", MeshShape::Box, {0.07f, 2.1f, 0.06f}, {0, 0, 0.55f}, kRubber);
        auto* anim = leaf->addComponent<Animator>();
        anim->addParameter("dooropen");
        anim->addParameter("doorclose", true);
        anim->addPose("dooropen", {0.12f, 0, -1.05f}, {});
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

void boardingPath(World& w, GameObject* bus) {
    GameObject* pts = w.createObject("BoardingPoints", bus);
    marker(w, pts, "Approach", {kHalfWidth + 2.2f, 0, kFrontDoorZ});
    marker(w, pts, "DoorOutside", {kHalfWidth + 0.7f, 0, kFrontDoorZ});
    marker(w, pts, "DoorInside", {kHalfWidth - 0.8f, kBusFloor, kFrontDoorZ});
    GameObject* aisle = w.createObject("Aisle", pts);
    GameObject* seats = w.createObject("Seats", pts);
    // Each waiting figure adds its own first and last waypoints here.
    w.createObject("Riders", pts);
    for (int i = 0; i < kBusSeats; ++i) {
        const float z = kFirstRowZ - kRowPitch * float(i / 2);
        marker(w, aisle, "Aisle" + std::to_string(i), {0, kBusFloor, z});
        marker(w, seats, "Seat" + std::to_string(i), {i % 2 == 0 ? -kSeatX : kSeatX, kBusFloor, z});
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
    for (float z : {kFrontDoorZ, kRearDoorZ}) {
        b.place({kHalfWidth + 0.04f, kBusFloor + 1.1f, z});
        doorLeafMesh(b, type.body);
    }
    b.place({});
    b.attach(w, model, "Doors");
    return model;
}

GameObject* buildBus(World& w, GameObject* parent, int index, const buses::BusType& type, const BusWiring& wiring) {
    const LevelUi& ui = *wiring.ui;
    GameObject* bus = w.createObject("Bus" + std::to_string(index), parent);
    bus->setActive(false);

    const Shape shape = shapeOf(type);
    body(w, bus, type, wiring.night);
    interior(w, bus);

    GameObject* audio = w.createObject("Audio", bus);
    auto* engine = audio->addComponent<AudioChannel>();
    engine->loop = true;
    engine->playOnEnable = true;
    engine->volume = 0.35f;
    if (auto* clips = w.service<ClipLibrary>()) engine->setClip(clips->get(ClipLibrary::kEngine));

    GameObject* seat = cameraPositions(w, bus);
    lamps(w, bus, shape, wiring.night);
    w.createObject("passengers", bus);
    GameObject* leaves = doors(w, bus, type);
    boardingPath(w, bus);

    GameObject* sensor = marker(w, bus, "SignalSensor", {0, 1.2f, shape.front + 0.3f});
    auto* look = sensor->addComponent<checkSignalForPlayer>();
    look->distance = 45;
    // The near line: the front bumper on the stop line.
    look->distance1 = 2.5f;

    // The physics body is the drawn body, floor to roof.
    solidBox(bus, {kBusWidth, shape.roof - kBusFloor, type.length}, {0, (shape.roof + kBusFloor) * 0.5f, 0});
    auto* rb = bus->addComponent<Rigidbody>();
    rb->mass = 12000;
    rb->canSleep = false;
    auto* physics = bus->addComponent<VehiclePhysics>();
    tune(*physics, type);
    bus->addComponent<EngineSound>()->vehicle = physics;
    buildCockpit(w, seat)->vehicle = physics;

    auto* adapter = bus->addComponent<VehicleInputAdapter>();
    adapter->target = physics;
    adapter->steerWheel = ui.wheel;

    auto* stopLogic = bus->addComponent<BusWorking>();
    stopLogic->camcontrol = wiring.camera;
    stopLogic->doors = leaves;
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
