#include "content/StopPrefab.h"

#include <algorithm>
#include <cmath>

#include "content/BusPrefab.h"
#include "content/MeshParts.h"
#include "level/ParkingAnimScript.h"
#include "level/PassengersPAthSettig.h"
#include "level/RotateCoin.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"

namespace sl {

namespace {

constexpr MeshColor kPaint{0.98f, 0.85f, 0.15f, 1};
constexpr MeshColor kArrow{1.0f, 1.0f, 1.0f, 1};
constexpr MeshColor kShelterFrame{0.25f, 0.3f, 0.35f, 1};
constexpr MeshColor kShelterGlass{0.6f, 0.75f, 0.85f, 1};
constexpr MeshColor kSign{0.1f, 0.45f, 0.85f, 1};
constexpr MeshColor kGold{0.98f, 0.8f, 0.2f, 1};
// Kerb stone between the shoulder and the sidewalk.
constexpr float kKerbWidth = 0.4f;

void paint(World& w, GameObject* parent, const char* name, Vec3 centre, Vec3 size, MeshColor c) {
    GameObject* p = meshPart(w, parent, name, MeshShape::Plane, size, centre, c);
    p->getComponent<MeshRenderer>()->castShadows = false;
}

// The gate spans the lane beside the bay too: a bus pulling in from the lane is inside it all the
// way, so none of its colliders leaves the gate (which would stop the markers counting) on the way.
GameObject* gate(World& w, GameObject* stop, const StopWiring& wiring) {
    GameObject* g = w.createObject("Gate", stop);
    g->setTag("checkdirection");
    const float length = kGateBack + kGateAhead;
    triggerBox(g, {kGateWidth + wiring.laneSide, 4, length},
               {-wiring.laneSide * 0.5f, 2, (kGateAhead - kGateBack) * 0.5f});
    paint(w, g, "Entry", {0, 0.03f, -kGateBack}, {3.6f, 1, 0.4f}, kPaint);
    return g;
}

GameObject* bay(World& w, GameObject* stop) {
    GameObject* b = w.createObject("Bay", stop);
    const Vec3 corners[4] = {{-kBayMarkerX, 1, kBayMarkerZ},
                             {kBayMarkerX, 1, kBayMarkerZ},
                             {kBayMarkerX, 1, -kBayMarkerZ},
                             {-kBayMarkerX, 1, -kBayMarkerZ}};
    for (int i = 0; i < 4; ++i) {
        GameObject* m = marker(w, b, "Marker" + std::to_string(i + 1), corners[i]);
        m->setTag("park" + std::to_string(i + 1));
        triggerBox(m, {kBayMarkerSize, 2, kBayMarkerSize});
        paint(w, m, "Spot", {0, -0.96f, 0}, {kBayMarkerSize, 1, kBayMarkerSize}, kPaint);
    }
    // The bay's outline, a bus length and a little more, a lane wide.
    const float halfLen = kBayMarkerZ + 1.4f, halfW = kBayHalfWidth;
    paint(w, b, "LineLeft", {-halfW, 0.02f, 0}, {0.15f, 1, 2 * halfLen}, kPaint);
    paint(w, b, "LineRight", {halfW, 0.02f, 0}, {0.15f, 1, 2 * halfLen}, kPaint);
    paint(w, b, "LineFront", {0, 0.02f, halfLen}, {2 * halfW, 1, 0.15f}, kPaint);

    // Three chevrons on the run-in that blink towards the bay.
    GameObject* arrows = marker(w, b, "Arrows", {0, 0.04f, -kBayMarkerZ - 4});
    for (int i = 0; i < 3; ++i) {
        GameObject* seg = w.createObject("Chevron" + std::to_string(i), arrows);
        seg->setLocalPosition({0, 0, -6.0f + 3.0f * float(i)});
        for (float side : {-1.0f, 1.0f}) {
            GameObject* bar = meshPart(w, seg, side < 0 ? "L" : "R", MeshShape::Plane, {0.3f, 1, 1.6f},
                                       {side * 0.5f, 0, 0}, kArrow, true);
            bar->setLocalEulerAngles({0, -side * 40, 0});
        }
    }
    arrows->addComponent<ParkingAnimScript>();
    return b;
}

// Where the shelter stands in stop space: at the back of the sidewalk, a little behind the bay centre.
Vec3 shelterPlace(float kerb, float sidewalk, float sidewalkHeight) {
    return {kerb + kKerbWidth + sidewalk - 1.0f, sidewalkHeight, -1.5f};
}
// The stop sign's pole, in shelter space: at the kerb end of the shelter's front.
constexpr Vec3 kSignPole{-0.9f, 0, 3.2f};
constexpr float kSignTop = 3.1f;

// The stop's own part of the shelter: a small coin turning over the sign. The shelter and the
// sign themselves belong to the city, which shows them whether the stop is drawn or not.
void shelter(World& w, GameObject* stop, const StopWiring& wiring) {
    GameObject* s = marker(w, stop, "Shelter", shelterPlace(wiring.kerb, wiring.sidewalk, wiring.sidewalkHeight));
    GameObject* coin = meshPart(w, s, "Coin", MeshShape::Cylinder, {0.45f, 0.06f, 0.45f},
                                kSignPole + Vec3{0, kSignTop + 0.6f, 0}, kGold, true);
    // Its face stands upright and it turns about the vertical.
    coin->setLocalEulerAngles({-90, 0, 0});
    coin->addComponent<RotateCoin>()->rotationvalue = 3;
}

// Figures of bus `busIndex` stand in a loose queue on the sidewalk beside the bay, facing the road.
void group(World& w, GameObject* groups, GameObject* paths, int stopIndex, int busIndex, GameObject* bus,
           const StopWiring& wiring) {
    GameObject* g = w.createObject("Bus" + std::to_string(busIndex), groups);
    g->setActive(false);
    const BoardingPoints points = boardingPoints(*bus);
    const int count = kFewestFiguresPerGroup + (stopIndex + busIndex) % 2;
    const float x0 = wiring.kerb + kKerbWidth + 0.8f;
    for (int k = 0; k < count; ++k) {
        const Vec3 pos{x0 + 0.9f * float(k % 2) + 0.2f * float(k % 3), wiring.sidewalkHeight, 5.5f - 1.4f * float(k)};
        FigureLook look;
        look.shirtHue = 0.13f * float(stopIndex * 7 + busIndex * 3 + k);
        look.height = 1.62f + 0.05f * float((k * 5 + stopIndex) % 5);
        // Each stop fills the seats from its own row, so figures of two stops never share a seat.
        const int seat = stopIndex * 5 + k;
        buildFigure(w, g, "Passenger" + std::to_string(k), pos, -90, look, points, seat, paths);
    }
}

}  // namespace

void stopFurniture(MeshBuilder& b, const std::string& name, Vec3 bayCentre, float yawDeg, float kerb, float sidewalk,
                   float sidewalkHeight) {
    const Vec3 at = shelterPlace(kerb, sidewalk, sidewalkHeight);
    const float c = std::cos(yawDeg * kDeg2Rad), s = std::sin(yawDeg * kDeg2Rad);
    b.place(bayCentre + Vec3{at.x * c + at.z * s, at.y, -at.x * s + at.z * c}, yawDeg);
    const MeshColor frame = kShelterFrame, glass = kShelterGlass;
    // Posts, roof, glazed back and ends, a bench, and the stop's name along the roof's front.
    for (float x : {-0.8f, 0.8f})
        for (float z : {-2.2f, 2.2f}) b.box({x, 1.25f, z}, {0.1f, 2.5f, 0.1f}, frame);
    b.box({0, 2.55f, 0}, {2.1f, 0.12f, 4.9f}, frame);
    b.box({0.82f, 1.35f, 0}, {0.04f, 2.1f, 4.3f}, glass);
    for (float z : {-2.2f, 2.2f}) b.box({0.1f, 1.45f, z}, {1.3f, 1.9f, 0.04f}, glass);
    // An advertisement in the downstream end panel, facing the traffic.
    b.box({0.1f, 1.45f, 2.17f}, {1.1f, 1.6f, 0.03f}, {0.95f, 0.45f, 0.2f, 1});
    b.box({0.4f, 0.48f, 0}, {0.5f, 0.08f, 3.0f}, {0.55f, 0.35f, 0.2f, 1});
    b.box({0.7f, 0.8f, 0}, {0.08f, 0.5f, 3.0f}, {0.55f, 0.35f, 0.2f, 1});
    b.box({-1.07f, 2.45f, 0}, {0.04f, 0.34f, 4.6f}, kSign);
    const float cell = std::min(0.05f, 4.2f / (4 * float(name.size())));
    b.text(name, {-1.1f, 2.45f, 0}, {0, 0, -1}, cell, {1, 1, 1, 1});

    // The stop sign: a blue plate reading BUS STOP over a white plate with the name, both ways.
    const Vec3 p = kSignPole;
    b.box(p + Vec3{0, kSignTop * 0.5f, 0}, {0.09f, kSignTop, 0.09f}, frame);
    b.box(p + Vec3{0, kSignTop - 0.35f, 0}, {0.8f, 0.7f, 0.05f}, kSign);
    b.box(p + Vec3{0, kSignTop - 0.92f, 0}, {0.8f, 0.36f, 0.05f}, {0.95f, 0.95f, 0.95f, 1});
    const float nameCell = std::min(0.04f, 0.72f / (4 * float(name.size())));
    for (float side : {-1.0f, 1.0f}) {
        const Vec3 face = p + Vec3{0, 0, side * 0.03f};
        const Vec3 across{-side, 0, 0};
        b.text("BUS", face + Vec3{0, kSignTop - 0.2f, 0}, across, 0.045f, {1, 1, 1, 1});
        b.text("STOP", face + Vec3{0, kSignTop - 0.5f, 0}, across, 0.04f, {1, 1, 1, 1});
        b.text(name, face + Vec3{0, kSignTop - 0.92f, 0}, across, nameCell, {0.1f, 0.15f, 0.3f, 1});
    }
    b.place({});
}

void stopFurnitureSolids(World& w, GameObject* holder, Vec3 bayCentre, float yawDeg, float kerb, float sidewalk,
                         float sidewalkHeight) {
    const Vec3 at = shelterPlace(kerb, sidewalk, sidewalkHeight);
    const Quat turn = Quat::euler(0, yawDeg, 0);
    auto solid = [&](const char* name, Vec3 local, Vec3 size) {
        GameObject* o = w.createObject(name, holder);
        o->setPosition(bayCentre + turn * (at + local));
        o->setRotation(turn);
        o->addComponent<BoxCollider>()->size = size;
    };
    solid("Shelter", {0, 1.3f, 0}, {2.1f, 2.6f, 4.9f});
    solid("Stop sign", kSignPole + Vec3{0, kSignTop * 0.5f, 0}, {0.15f, kSignTop, 0.15f});
}

GameObject* buildStop(World& w, GameObject* parent, int index, const std::string& name, Vec3 bayCentre, Vec3 forward,
                      const StopWiring& wiring) {
    GameObject* stop = w.createObject(name, parent);
    stop->setPosition(bayCentre);
    stop->setRotation(Quat::euler(0, std::atan2(forward.x, forward.z) * kRad2Deg, 0));
    stop->setActive(false);

    gate(w, stop, wiring);
    bay(w, stop);
    const float dropX = wiring.kerb + kKerbWidth + wiring.sidewalk * 0.5f;
    marker(w, stop, "DropOff", {dropX, wiring.sidewalkHeight, 2});
    GameObject* groups = w.createObject("passengers", stop);
    GameObject* paths = w.createObject("Paths", stop);
    for (size_t b = 0; b < wiring.buses.size(); ++b) group(w, groups, paths, index, int(b), wiring.buses[b], wiring);
    shelter(w, stop, wiring);

    stop->addComponent<PassengersPAthSettig>();
    return stop;
}

}  // namespace sl
