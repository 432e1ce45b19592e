#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/BusParts.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/visual/MeshRenderer.h"

namespace sl::bus {

namespace {

constexpr MeshColor kLitGlass{0.95f, 0.86f, 0.58f, 1};
constexpr MeshColor kBumper{0.16f, 0.16f, 0.18f, 1};
constexpr MeshColor kArch{0.04f, 0.04f, 0.05f, 1};
constexpr MeshColor kLens{0.92f, 0.92f, 0.86f, 1};
constexpr MeshColor kTailLens{0.55f, 0.05f, 0.04f, 1};
constexpr MeshColor kDisplayPanel{0.05f, 0.05f, 0.06f, 1};
constexpr MeshColor kDisplayText{1.0f, 0.62f, 0.08f, 1};
constexpr MeshColor kRoofWhite{0.93f, 0.93f, 0.92f, 1};
constexpr MeshColor kSkirt{0.22f, 0.22f, 0.24f, 1};
constexpr MeshColor kChrome{0.72f, 0.74f, 0.77f, 1};

// Cross-section of the body: upright sides, chamfered along the roof and at the skirt.
std::vector<Vec3> outline(float hw, float top, float bevel) {
    return {{hw - 0.06f, kSkirtY, 0},    {hw, kSkirtY + 0.1f, 0},      {hw, top - bevel, 0},
            {hw - bevel * 0.7f, top, 0}, {-hw + bevel * 0.7f, top, 0}, {-hw, top - bevel, 0},
            {-hw, kSkirtY + 0.1f, 0},    {-hw + 0.06f, kSkirtY, 0}};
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

}  // namespace

// The drawn bus: its "Model" under `bus` with the body, the glass, the inside, the displays and
// the wheels.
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
    wheels(w, model, s);
}

}  // namespace sl::bus
