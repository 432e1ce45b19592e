#include "content/PassengerPrefab.h"

#include <cmath>

#include "content/BusPrefab.h"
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

constexpr MeshColor kSkin{0.86f, 0.68f, 0.54f, 1};
// Walking pace, metres per second of game time.
constexpr float kWalkSpeed = 1.6f;

MeshColor shirt(float hue) {
    const float h = (hue - std::floor(hue)) * 6;
    const float x = 1 - std::fabs(std::fmod(h, 2.0f) - 1);
    const float s = 0.65f, v = 0.85f, lo = v * (1 - s), mid = lo + (v - lo) * x;
    switch (int(h)) {
        case 0: return {v, mid, lo, 1};
        case 1: return {mid, v, lo, 1};
        case 2: return {lo, v, mid, 1};
        case 3: return {lo, mid, v, 1};
        case 4: return {mid, lo, v, 1};
        default: return {v, lo, mid, 1};
    }
}

GameObject* model(World& w, GameObject* figure, const FigureLook& look) {
    const float h = look.height;
    GameObject* m = meshPart(w, figure, "Model", MeshShape::Cylinder, {0.44f, h * 0.82f, 0.3f}, {0, h * 0.41f, 0},
                             shirt(look.shirtHue));
    meshPart(w, m, "Head", MeshShape::Sphere, {0.24f, 0.26f, 0.24f}, {0, h * 0.5f, 0}, kSkin);
    return m;
}

}  // namespace

GameObject* buildFigure(World& w, GameObject* parent, const std::string& name, Vec3 pos, float yawDeg,
                        const FigureLook& look, const BoardingPoints& bus, int seat, GameObject* paths) {
    GameObject* f = marker(w, parent, name, pos, yawDeg);
    f->setTag("passenger");
    GameObject* body = model(w, f, look);

    auto* capsule = f->addComponent<CapsuleCollider>();
    capsule->isTrigger = true;
    capsule->radius = 0.3f;
    capsule->height = look.height;
    capsule->center = {0, look.height * 0.5f, 0};

    // The poses stand in for the clips: a lean while walking, lower while seated. Sitting is added
    // last so that it wins, as the walk flag stays set in the seat.
    auto* anim = f->addComponent<Animator>();
    for (const char* flag : {"isidle", "iswalk", "issit", "isstand"}) anim->addParameter(flag);
    anim->target = body;
    anim->blendTime = 0.4f;
    anim->addPose("iswalk", {}, {6, 0, 0});
    anim->addPose("issit", {0, -0.45f, 0.15f}, {});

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
