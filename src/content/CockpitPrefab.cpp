#include "content/CockpitPrefab.h"

#include <cmath>
#include <string>

#include "content/MeshParts.h"
#include "driving/Dashboard.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace sl {

namespace {

constexpr MeshColor kDash{0.09f, 0.095f, 0.11f, 1};
constexpr MeshColor kDashTop{0.2f, 0.21f, 0.23f, 1};
constexpr MeshColor kFrame{0.07f, 0.07f, 0.08f, 1};
constexpr MeshColor kWheelRim{0.3f, 0.31f, 0.33f, 1};
constexpr MeshColor kWheelHub{0.5f, 0.51f, 0.54f, 1};
constexpr MeshColor kDial{0.03f, 0.03f, 0.04f, 1};
constexpr MeshColor kDialMarks{0.92f, 0.93f, 0.95f, 1};
constexpr MeshColor kDialRed{0.95f, 0.25f, 0.15f, 1};
constexpr MeshColor kNeedle{1.0f, 0.45f, 0.1f, 1};
constexpr MeshColor kMirrorSky{0.7f, 0.8f, 0.9f, 1};
constexpr MeshColor kMirrorRoad{0.36f, 0.37f, 0.4f, 1};
constexpr MeshColor kSwitchOff{0.25f, 0.26f, 0.28f, 1};
constexpr MeshColor kLampGreen{0.2f, 0.85f, 0.3f, 1};
constexpr MeshColor kLampRed{0.95f, 0.2f, 0.15f, 1};
constexpr MeshColor kLampAmber{1.0f, 0.65f, 0.1f, 1};
constexpr MeshColor kTicketScreen{0.15f, 0.35f, 0.45f, 1};

// The view's edges at the dashboard's depth, for a 72 degree lens on a wide screen.
constexpr float kDashDepth = 0.9f;

// A flat ring in the x-y plane, seen from both sides.
void ring(MeshBuilder& b, float inner, float outer, MeshColor col, int segments = 28) {
    for (int i = 0; i < segments; ++i) {
        const float a0 = float(i) / float(segments) * 2 * kPi, a1 = float(i + 1) / float(segments) * 2 * kPi;
        const Vec3 i0{std::cos(a0) * inner, std::sin(a0) * inner, 0}, i1{std::cos(a1) * inner, std::sin(a1) * inner, 0};
        const Vec3 o0{std::cos(a0) * outer, std::sin(a0) * outer, 0}, o1{std::cos(a1) * outer, std::sin(a1) * outer, 0};
        b.twoSidedQuad(i0, o0, o1, i1, col);
    }
}

// The wheel in its own plane (x-y, the column along z): rim, hub and three spokes.
void wheelMesh(MeshBuilder& b) {
    ring(b, 0.19f, 0.23f, kWheelRim);
    ring(b, 0.17f, 0.19f, shade(kWheelRim, 0.6f));
    b.disc({0, 0, 0.005f}, 2, 0.07f, kWheelHub, 16, 0);
    b.box({-0.13f, 0, 0.01f}, {0.14f, 0.035f, 0.02f}, kWheelRim);
    b.box({0.13f, 0, 0.01f}, {0.14f, 0.035f, 0.02f}, kWheelRim);
    b.box({0, -0.13f, 0.01f}, {0.035f, 0.14f, 0.02f}, kWheelRim);
    // A mark at the top of the rim shows how far the wheel is turned.
    b.box({0, 0.21f, -0.012f}, {0.04f, 0.05f, 0.012f}, kNeedle);
}

void dialMesh(MeshBuilder& face, MeshBuilder& marks) {
    face.disc({0, 0, 0.004f}, 2, 0.115f, kDial, 24, -1);
    ring(face, 0.115f, 0.128f, kFrame);
    // A tick every 10 km/h from 0 (lower left) round to 100 (lower right), red from 70.
    for (int kmh = 0; kmh <= 100; kmh += 10) {
        const float a = (120 - float(kmh) * 2.4f + 90) * kDeg2Rad;
        const Vec3 at{std::cos(a) * 0.095f, std::sin(a) * 0.095f, 0};
        const float s = kmh % 50 == 0 ? 0.016f : 0.01f;
        marks.box(at, {s, s, 0.002f}, kmh >= 70 ? kDialRed : kDialMarks);
    }
    marks.text("KMH", {0, -0.055f, -0.001f}, {1, 0, 0}, 0.007f, kDialMarks);
}

}  // namespace

Dashboard* buildCockpit(World& w, GameObject* seat) {
    GameObject* root = w.createObject("Cockpit", seat);
    // The panel under the windscreen across the whole view, its top a little below the view's
    // centre so the road ahead stays clear; the pillars and the header frame the windscreen.
    MeshBuilder b;
    b.box({0, -0.5f, kDashDepth + 0.1f}, {3.2f, 0.6f, 0.2f}, kDash);
    b.box({0, -0.215f, kDashDepth - 0.05f}, {3.2f, 0.03f, 0.3f}, kDashTop);
    b.box({0, -0.3f, kDashDepth - 0.16f}, {3.2f, 0.14f, 0.05f}, kDash);
    for (float x : {-1.3f, 1.3f}) b.box({x, 0.2f, kDashDepth + 0.1f}, {0.09f, 1.3f, 0.09f}, kFrame);
    b.box({0, 0.7f, kDashDepth + 0.1f}, {3.2f, 0.14f, 0.1f}, kFrame);
    // A row of switches on the panel's face left of the wheel, with their warning lamps above, and
    // the ticket machine on the door side.
    MeshBuilder lit;
    const MeshColor tells[] = {kLampGreen, kLampAmber, kLampRed, kLampGreen, kLampAmber, kLampGreen};
    for (int i = 0; i < 6; ++i) {
        const float x = -0.56f + 0.06f * float(i);
        b.box({x, -0.3f, kDashDepth - 0.195f}, {0.035f, 0.04f, 0.02f}, kSwitchOff);
        lit.box({x, -0.255f, kDashDepth - 0.19f}, {0.02f, 0.015f, 0.01f}, tells[i]);
    }
    b.box({1.05f, -0.12f, kDashDepth - 0.05f}, {0.3f, 0.22f, 0.2f}, kFrame);
    lit.box({1.05f, -0.1f, kDashDepth - 0.155f}, {0.22f, 0.12f, 0.01f}, kTicketScreen);
    // The outside mirrors, hung from above the windscreen's corners as a bus's are, where the
    // on-screen buttons leave them in sight: a housing with a bright rim, and glass that shows
    // the sky over the road behind.
    for (float x : {-1.2f, 0.95f}) {
        b.box({x, 0.66f, 1.32f}, {0.025f, 0.3f, 0.025f}, kFrame);
        b.box({x, 0.46f, 1.32f}, {0.19f, 0.3f, 0.05f}, kFrame);
        b.box({x, 0.46f, 1.297f}, {0.17f, 0.28f, 0.006f}, kWheelRim);
        const float z = 1.292f, hx = 0.075f;
        b.quad({x - hx, 0.46f, z}, {x + hx, 0.46f, z}, {x + hx, 0.585f, z}, {x - hx, 0.585f, z}, kMirrorSky,
               {0, 0, -1});
        b.quad({x - hx, 0.335f, z}, {x + hx, 0.335f, z}, {x + hx, 0.46f, z}, {x - hx, 0.46f, z}, kMirrorRoad,
               {0, 0, -1});
        b.quad({x - hx + 0.02f, 0.36f, z - 0.001f}, {x - hx + 0.05f, 0.36f, z - 0.001f},
               {x + hx - 0.02f, 0.56f, z - 0.001f}, {x + hx - 0.05f, 0.56f, z - 0.001f}, shade(kMirrorSky, 1.25f),
               {0, 0, -1});
    }
    b.attach(w, root, "Panel", false, false, false);
    lit.attach(w, root, "Tells", true, false, false);

    // The wheel before the driver, leaning back towards the eyes as a bus's does.
    GameObject* column = w.createObject("Column", root);
    column->setLocalPosition({0, -0.27f, 0.62f});
    column->setLocalEulerAngles({55, 0, 0});
    column->setLocalScale(Vec3::one() * 0.8f);
    GameObject* wheel = w.createObject("Wheel", column);
    MeshBuilder wb;
    wheelMesh(wb);
    wb.attach(w, wheel, "Rim", false, false, false);

    // The speedometer right of the wheel, on the panel's face.
    GameObject* dial = w.createObject("Speedometer", root);
    dial->setLocalPosition({0.29f, -0.3f, kDashDepth - 0.19f});
    dial->setLocalScale(Vec3::one() * 0.72f);
    MeshBuilder face, marks;
    dialMesh(face, marks);
    face.attach(w, dial, "Face", false, false, false);
    marks.attach(w, dial, "Marks", true, false, false);
    GameObject* needle = w.createObject("Needle", dial);
    needle->setLocalPosition({0, 0, -0.004f});
    MeshBuilder nb;
    nb.box({0, 0.045f, 0}, {0.007f, 0.09f, 0.003f}, kNeedle);
    nb.disc({0, 0, -0.002f}, 2, 0.012f, kFrame, 12, -1);
    nb.attach(w, needle, "Hand", true, false, false);

    auto* dash = root->addComponent<Dashboard>();
    dash->wheel = wheel;
    dash->needle = needle;
    return dash;
}

}  // namespace sl
