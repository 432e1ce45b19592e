/*
 * Assembles cars, pedestrians and the waypoint loops they follow from simple meshes, colliders and
 * mover components. One integer, `look`, settles a car's body, paint and height, so the same
 * number has to reach both the mesh and the collider. AI cars and waypoint cars share one base of
 * model, boxes and sounds, and differ in the components added on top. Spawnable cars and figures
 * are registered by name during static initialisation. buildTraffic later lays the routes first,
 * since the placed cars need their points, and then hands the same names and paths to the spawner.
 */
#include "content/TrafficPrefab.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/BusCatalogue.h"
#include "content/MapLayout.h"
#include "content/MeshParts.h"
#include "content/PassengerPrefab.h"
#include "platform/audio/AudioChannel.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/movers/AiCarController.h"
#include "platform/movers/NavAgent.h"
#include "platform/movers/TrafficVehicleController.h"
#include "platform/movers/WaypointMover.h"
#include "platform/movers/WaypointPath.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/PointLight.h"
#include "traffic/DetectPlayerAhead.h"
#include "traffic/EnemyCars.h"
#include "traffic/TrafficCars.h"
#include "traffic/TrafficSpawnerHookup.h"

namespace sl {

namespace {

constexpr MeshColor kCarColours[] = {{0.8f, 0.1f, 0.1f, 1},    {0.15f, 0.3f, 0.75f, 1}, {0.92f, 0.92f, 0.92f, 1},
                                     {0.15f, 0.15f, 0.17f, 1}, {0.2f, 0.6f, 0.3f, 1},   {0.55f, 0.58f, 0.62f, 1},
                                     {0.1f, 0.55f, 0.65f, 1},  {0.6f, 0.15f, 0.35f, 1}};
constexpr MeshColor kCarGlass{0.12f, 0.15f, 0.2f, 1};
constexpr MeshColor kTyre{0.07f, 0.07f, 0.07f, 1};
constexpr MeshColor kHeadlamp{1.0f, 0.97f, 0.85f, 1};
constexpr MeshColor kTail{0.9f, 0.1f, 0.05f, 1};
constexpr MeshColor kFlame{1.0f, 0.45f, 0.05f, 1};
constexpr MeshColor kSmoke{0.2f, 0.2f, 0.2f, 1};

// Width, height and length in metres, with z along the car. Width and length hold for every body,
// but the height is only nominal: drawn roofs and solid boxes take theirs from roofOf, which gives
// 2.0 for a van and 1.45 for the rest.
constexpr Vec3 kCarSize{1.9f, 1.5f, 4.4f};
// Straight legs get a waypoint this often, in metres.
constexpr float kLegSpacing = 30;
// The steps on a junction curve, not its points: both ends are included, so each junction gets
// five waypoints.
constexpr int kCornerPoints = 4;

// Heading in degrees with 0 towards +z and 90 towards +x, which is why x comes first in atan2. The
// height difference is ignored.
float yawOf(Vec3 d) { return std::atan2(d.x, d.z) * kRad2Deg; }

constexpr MeshColor kRim{0.72f, 0.73f, 0.75f, 1};
constexpr MeshColor kTrim{0.12f, 0.12f, 0.13f, 1};
// The unlit lenses are part of the body mesh by day and night; at night the glowing lamp boxes lie
// just in front of them.
constexpr MeshColor kLensDay{0.9f, 0.9f, 0.85f, 1};
constexpr MeshColor kTailDay{0.6f, 0.06f, 0.05f, 1};
constexpr MeshColor kTaxi{0.98f, 0.78f, 0.1f, 1};

enum class CarBody { Hatchback, Saloon, Van, Taxi };

// Bodies repeat every six looks while the paints repeat every eight, so a pairing returns only
// after 24. Look 8, for example, gives 8 % 6 = 2, a van, in paint 0. Reordering the list changes
// the body of every car already numbered.
CarBody bodyOf(int look) {
    constexpr CarBody kOrder[] = {CarBody::Saloon, CarBody::Hatchback, CarBody::Van,
                                  CarBody::Saloon, CarBody::Taxi,      CarBody::Hatchback};
    return kOrder[size_t(look) % std::size(kOrder)];
}

float roofOf(CarBody b) { return b == CarBody::Van ? 2.0f : 1.45f; }

// A six-sided block from a bottom rectangle (half width wb, z0..z1 at y0) to a top one (half
// width wt, t0..t1 at y1): a cabin with its glass, or a bonnet.
void taperedBlock(MeshBuilder& m, float y0, float y1, float wb, float wt, float z0, float z1, float t0, float t1,
                  MeshColor sides, MeshColor front, MeshColor back, MeshColor top) {
    const Vec3 b00{-wb, y0, z0}, b10{wb, y0, z0}, b11{wb, y0, z1}, b01{-wb, y0, z1};
    const Vec3 t00{-wt, y1, t0}, t10{wt, y1, t0}, t11{wt, y1, t1}, t01{-wt, y1, t1};
    // The mean of two opposite bottom corners and the two top corners above them lies within the
    // block. Each face passes the direction from here to its own centre, which points outwards, so
    // the corner order need not be worked out per face.
    const Vec3 inside = (b00 + b11 + t00 + t11) * 0.25f;
    auto face = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 d, MeshColor col) {
        m.quad(a, b, c, d, col, (a + b + c + d) * 0.25f - inside);
    };
    // Five faces only: the bottom is left out. The cabins in carBody start at y 0.9, the top of
    // the lower body.
    face(t00, t10, t11, t01, top);
    face(b01, b11, t11, t01, front);
    face(b10, b00, t00, t10, back);
    face(b11, b10, t10, t11, sides);
    face(b00, b01, t01, t00, sides);
}

// `wheelSides`: the tyres' sides, fewer for a car that stands still where no one looks closely.
void carBody(MeshBuilder& m, CarBody body, MeshColor paint, int wheelSides = 10) {
    // Half length 2.2 and half width 0.95. The car is modelled about x 0 and z 0 with its nose
    // towards +z and its wheels on y 0.
    const float hl = kCarSize.z * 0.5f, hw = kCarSize.x * 0.5f;
    // Lower body with chamfered shoulders, pulled along the car.
    const std::vector<Vec3> lower = {{hw - 0.05f, 0.28f, 0}, {hw, 0.4f, 0},   {hw, 0.78f, 0}, {hw - 0.12f, 0.9f, 0},
                                     {-hw + 0.12f, 0.9f, 0}, {-hw, 0.78f, 0}, {-hw, 0.4f, 0}, {-hw + 0.05f, 0.28f, 0}};
    // The van's lower body runs the full 2.2 to the front, the others stop at 2.15. The headlamp
    // lenses further down are placed from this value, so they stay on the surface of either.
    const float front = body == CarBody::Van ? hl : hl - 0.05f;
    m.prism(lower, -hl + 0.05f, front, paint, paint);
    const float roof = roofOf(body);
    switch (body) {
        case CarBody::Van:
            // A tall box behind a short sloping nose.
            taperedBlock(m, 0.9f, roof, hw - 0.02f, hw - 0.08f, -hl + 0.05f, hl - 0.9f, -hl + 0.1f, hl - 1.5f, paint,
                         kCarGlass, paint, paint);
            // The side glass must stay just outside the sloping wall or the paint hides it. At y
            // 1.05 the wall is about 0.922 from the middle and the glass 0.955; at y 1.8 it is
            // about 0.881 against 0.89. A change to the van's taper needs these offsets checked
            // too.
            for (float side : {-1.0f, 1.0f})
                m.quad({side * (hw + 0.005f), 1.05f, hl - 1.0f}, {side * (hw + 0.005f), 1.05f, hl - 2.0f},
                       {side * (hw - 0.06f), roof - 0.2f, hl - 2.0f}, {side * (hw - 0.06f), roof - 0.2f, hl - 1.6f},
                       kCarGlass, {side, 0, 0});
            m.box({0, 1.2f, -hl + 0.02f}, {0.04f, 0.02f, 0.02f}, kTrim);
            break;
        case CarBody::Hatchback:
            // The tail is nearly upright, 0.15 back to front over a rise of 0.55, where the
            // saloon's rear glass leans by 0.4. Only the roof is painted; the other faces are
            // glass.
            taperedBlock(m, 0.9f, roof, hw - 0.1f, hw - 0.22f, -hl + 0.2f, 0.7f, -hl + 0.35f, -0.1f, kCarGlass,
                         kCarGlass, kCarGlass, paint);
            break;
        case CarBody::Saloon:
        case CarBody::Taxi:
            taperedBlock(m, 0.9f, roof, hw - 0.1f, hw - 0.22f, -1.3f, 0.9f, -0.9f, 0.1f, kCarGlass, kCarGlass,
                         kCarGlass, paint);
            if (body == CarBody::Taxi) {
                m.box({0, roof + 0.09f, -0.4f}, {0.6f, 0.18f, 0.25f}, {0.95f, 0.95f, 0.9f, 1});
                // The sign's front face is at z -0.275 and its back at -0.525, so each text floats
                // 0.005 clear of it. The front text runs towards -x and the back one towards +x,
                // because that is left to right for someone facing each side.
                m.text("TAXI", {0, roof + 0.09f, -0.27f}, {-1, 0, 0}, 0.025f, kTrim);
                m.text("TAXI", {0, roof + 0.09f, -0.53f}, {1, 0, 0}, 0.025f, kTrim);
                // The chequered band along the doors.
                for (float side : {-1.0f, 1.0f})
                    for (int i = 0; i < 8; ++i)
                        m.quad({side * (hw + 0.005f), 0.62f, -1.2f + 0.3f * float(i)},
                               {side * (hw + 0.005f), 0.62f, -1.05f + 0.3f * float(i)},
                               {side * (hw + 0.005f), 0.72f, -1.05f + 0.3f * float(i)},
                               {side * (hw + 0.005f), 0.72f, -1.2f + 0.3f * float(i)}, kTrim, {side, 0, 0});
            }
            break;
    }
    // Bumpers, lamps' lenses, wheels with rims.
    m.box({0, 0.38f, hl - 0.02f}, {kCarSize.x - 0.04f, 0.2f, 0.1f}, kTrim);
    m.box({0, 0.38f, -hl + 0.02f}, {kCarSize.x - 0.04f, 0.2f, 0.1f}, kTrim);
    for (float side : {-1.0f, 1.0f}) {
        m.box({side * (hw - 0.3f), 0.7f, front + 0.005f}, {0.4f, 0.12f, 0.02f}, kLensDay);
        m.box({side * (hw - 0.2f), 0.75f, -hl + 0.045f}, {0.3f, 0.14f, 0.02f}, kTailDay);
        for (float z : {1.35f, -1.35f}) {
            const Vec3 c{side * (hw - 0.1f), 0.32f, z};
            // The centre height equals the radius, 0.32, so the tyre just touches y 0. Change both
            // together.
            m.cylinder(c, 0, 0.32f, 0.22f, kTyre, wheelSides);
            // Half the tyre's width is 0.11, so a rim at 0.115 shows outside it. Two sides fewer
            // than the tyre, but at least five: 10 gives 8, and 6 gives 5.
            m.disc(c + Vec3{side * 0.115f, 0, 0}, 0, 0.2f, kRim, std::max(5, wheelSides - 2), side);
        }
    }
}

void carModel(World& w, GameObject* car, int look, bool night) {
    const CarBody body = bodyOf(look);
    // A taxi keeps its yellow whatever the look; the other bodies take the paint table in turn.
    const MeshColor paint = body == CarBody::Taxi ? kTaxi : kCarColours[size_t(look) % std::size(kCarColours)];
    GameObject* m = w.createObject("Model", car);
    MeshBuilder b;
    carBody(b, body, paint);
    b.attach(w, m, "Body");
    const float hl = kCarSize.z * 0.5f;
    // The lamp boxes are created by day as well, only switched off, so the model has the same
    // named children in both cases. The beam and the pool of light below exist only at night.
    meshPart(w, m, "Headlamps", MeshShape::Box, {kCarSize.x - 0.5f, 0.1f, 0.03f}, {0, 0.7f, hl + 0.01f}, kHeadlamp,
             night)
        ->setActive(night);
    meshPart(w, m, "Tails", MeshShape::Box, {kCarSize.x - 0.3f, 0.1f, 0.03f}, {0, 0.75f, -hl - 0.01f}, kTail, night)
        ->setActive(night);
    if (night) {
        // A point light shines in all directions, so it hangs five metres ahead of the nose to
        // light the road rather than the car.
        GameObject* beam = marker(w, car, "Beam", {0, 0.8f, hl + 5});
        auto* light = beam->addComponent<PointLight>();
        light->color = kHeadlamp;
        light->range = 18;
        headlightPool(w, m, {0, 0, hl + 0.1f}, kCarSize.x, 16);
    }
}

// The six sound sources every traffic vehicle carries, on their own child.
TrafficVehicleController* soundSet(World& w, GameObject* car) {
    // The controller is added here together with its sources, so its sound fields are all set
    // before the car is handed on.
    auto* ctl = car->addComponent<TrafficVehicleController>();
    ctl->length = kCarSize.z;
    ctl->width = kCarSize.x;
    GameObject* sounds = w.createObject("Sounds", car);
    auto* clips = w.service<ClipLibrary>();
    auto source = [&](const char* name, const char* clip) {
        auto* ch = w.createObject(name, sounds)->addComponent<AudioChannel>();
        // Heard from the bus, fainter with distance: a street full of cars is a hum, not a roar.
        ch->volume = 0.35f;
        ch->spatial = true;
        ch->minDistance = 8;
        ch->maxDistance = 90;
        // Without a clip library, or without a clip name, the channel is still made and stays
        // without a clip. The controller's pointers are therefore filled in either way; the nitro
        // source is such a channel.
        if (clips && clip) ch->setClip(clips->get(clip));
        return ch;
    };
    ctl->idleEngineSound = source("IdleEngine", ClipLibrary::kEngine);
    // The crash and the closing door share one clip but have separate channels, so each can be set
    // and played on its own.
    ctl->crashSound = source("Crash", ClipLibrary::kDoorClose);
    ctl->hornSound = source("Horn", ClipLibrary::kHorn);
    ctl->nitroSound = source("Nitro", nullptr);
    ctl->doorCloseSound = source("DoorClose", ClipLibrary::kDoorClose);
    ctl->doorOpenSound = source("DoorOpen", ClipLibrary::kDoorOpen);
    return ctl;
}

// Flames and smoke over the bonnet, and their glow; shown once the car has taken too many knocks.
void fire(World& w, GameObject* car) {
    // The group sits at z 1.32, over the front of the car. Flames, smoke and glow all hang on this
    // one object, so the setActive(false) at the end hides them together and one call can show
    // them.
    GameObject* f = marker(w, car, "Fire", {0, 1.2f, kCarSize.z * 0.3f});
    meshPart(w, f, "Flames", MeshShape::Box, {1.2f, 0.8f, 1.0f}, {0, 0.2f, 0}, kFlame, true);
    meshPart(w, f, "Smoke", MeshShape::Sphere, {1.4f, 1.4f, 1.4f}, {0, 1.4f, -0.4f}, kSmoke);
    auto* glow = f->addComponent<PointLight>();
    glow->color = kFlame;
    glow->range = 10;
    f->setActive(false);
}

GameObject* carBase(World& w, GameObject* parent, const std::string& name, int look, bool night) {
    GameObject* car = w.createObject(name, parent);
    carModel(w, car, look, night);
    // The van is taller than the rest; the body fits what is drawn.
    const Vec3 size{kCarSize.x, roofOf(bodyOf(look)), kCarSize.z};
    // Centred at half its height so that the box stands on y 0: a van's 2.0 puts the centre at
    // 1.0.
    solidBox(car, size, {0, size.y * 0.5f, 0});
    // A little larger than the body, so that a knock is felt before the bodies meet. Only the bus
    // knocks, so the ground and the buildings the car drives past need not be tested against it.
    triggerBox(car, kCarSize + Vec3{0.4f, 0.2f, 0.6f}, {0, kCarSize.y * 0.5f, 0})->meetsStatic = false;
    soundSet(w, car);
    return car;
}

// An AI car without its route: the scene's cars get theirs from TrafficCars, spawned ones from
// the spawner. The controller waits switched off until then.
GameObject* aiCarBody(World& w, GameObject* parent, const std::string& name, int look, bool night) {
    GameObject* car = carBase(w, parent, name, look, night);
    auto* ai = car->addComponent<AiCarController>();
    ai->size = kCarSize;
    ai->maxSpeed = 11;
    ai->setEnabled(false);
    car->addComponent<EnemyCars>();
    fire(w, car);
    return car;
}

// A figure strolling along a sidewalk loop.
GameObject* pedestrian(World& w, GameObject* parent, int look) {
    GameObject* p = w.createObject("Pedestrian", parent);
    // Three builds, by look % 3: 1.65 m at 1.2 m/s, 1.75 m at 1.4 and 1.85 m at 1.6. The capsule
    // below takes the same height, so it fits the figure.
    const float h = 1.65f + 0.1f * float(look % 3);
    FigureLook figure;
    figure.shirtHue = 0.37f + 0.29f * float(look);
    figure.height = h;
    buildFigureModel(w, p, figure);
    auto* body = p->addComponent<CapsuleCollider>();
    body->isTrigger = true;
    body->meetsStatic = false;  // the bus is what meets a pedestrian, never the pavement
    body->radius = 0.3f;
    body->height = h;
    body->center = {0, h * 0.5f, 0};
    auto* mover = p->addComponent<WaypointMover>();
    mover->speed = 1.2f + 0.2f * float(look % 3);
    // No path is set here, so the mover must not start by itself.
    mover->playOnStart = false;
    return p;
}

// Both counts are used twice, for registering the templates and for listing them to the spawner,
// so the two lists cannot drift apart.
constexpr int kCarTemplates = 3;
constexpr int kPedestrianTemplates = 2;

// Gives, for instance, "TrafficCarNight2". Registration and buildTraffic both go through this
// function, so a name handed to the spawner is one that was registered.
std::string carTemplate(int i, bool night) { return (night ? "TrafficCarNight" : "TrafficCar") + std::to_string(i); }
std::string pedestrianTemplate(int i) { return "Pedestrian" + std::to_string(i); }

// The flag exists only so that its initialiser runs the registration at static initialisation,
// before any scene is built. Day and night cars are separate templates because the lamps are
// settled when the car is built.
[[maybe_unused]] const bool templates = [] {
    for (int i = 0; i < kCarTemplates; ++i)
        for (bool night : {false, true})
            SceneRegistry::addTemplate(carTemplate(i, night), [i, night](World& w, GameObject* parent) {
                // The looks 10, 11 and 12 give a taxi, a hatchback and a saloon. `i` and `night`
                // are captured by value because this runs long after the loop has ended.
                return aiCarBody(w, parent, carTemplate(i, night), 10 + i, night);
            });
    for (int i = 0; i < kPedestrianTemplates; ++i)
        SceneRegistry::addTemplate(pedestrianTemplate(i),
                                   [i](World& w, GameObject* parent) { return pedestrian(w, parent, i); });
    return true;
}();
// Lane-centre waypoints along a loop of map nodes: straight legs, and curves through each junction
// from the arriving lane into the leaving one.
WaypointPath* route(World& w, GameObject* parent, const MapLayout& map, const TrafficRoute& r) {
    GameObject* holder = w.createObject("Route " + r.name, parent);
    auto* path = holder->addComponent<WaypointPath>();
    path->loop = true;
    // Distances from a node: the lane centre lies `lane` to the right of the road's middle line,
    // and a curve begins and ends `cut` from the node, six metres beyond the edge of the crossing
    // road.
    const float half = map.roadWidth * 0.5f;
    const float lane = map.laneWidth * 0.5f;
    const float cut = half + 6;
    const size_t n = r.nodes.size();
    int count = 0;
    auto point = [&](Vec3 p) { marker(w, holder, "WP" + std::to_string(count++), p); };
    for (size_t i = 0; i < n; ++i) {
        // Adding n before subtracting keeps the unsigned index from wrapping below zero, so the
        // first node finds the last as its predecessor and the loop closes.
        const int prev = r.nodes[(i + n - 1) % n], node = r.nodes[i], next = r.nodes[(i + 1) % n];
        const Vec3 d1 = map.direction(prev, node), d2 = map.direction(node, next);
        const Vec3 r1 = cross(Vec3::up(), d1), r2 = cross(Vec3::up(), d2);
        const Vec3 c = map.nodes[size_t(node)].position;
        const Vec3 a = c + r1 * lane - d1 * cut, b = c + r2 * lane + d2 * cut;
        // The control point of a quadratic curve from a to b. At a right-angled turn it is where
        // the two lane centres cross, so the curve leaves and joins each lane along its direction.
        // Going straight on, both offsets point the same way and their sum would pull the curve
        // out of the lane, so the midpoint serves. The absolute value covers a turn back onto the
        // same road too.
        const Vec3 ctrl = std::fabs(dot(d1, d2)) > 0.95f ? (a + b) * 0.5f : c + r1 * lane + r2 * lane;
        for (int k = 0; k <= kCornerPoints; ++k) {
            const float t = float(k) / kCornerPoints;
            point(a * ((1 - t) * (1 - t)) + ctrl * (2 * (1 - t) * t) + b * (t * t));
        }
        // What remains of the road between the end of this curve and the start of the next. With
        // 100 m left there are three legs and points at 33.3 and 66.7 m; k starts at 1 and stops
        // short of `legs` because the curves already supply both ends. Below 60 m, or when the
        // curves use up the whole road, no point is added.
        const float len = distance(c, map.nodes[size_t(next)].position) - 2 * cut;
        const int legs = std::max(1, int(len / kLegSpacing));
        for (int k = 1; k < legs; ++k) point(b + d2 * (len * float(k) / float(legs)));
    }
    return path;
}

// Sidewalk loops around every block of the street grid, along the middle of the sidewalks.
std::vector<WaypointPath*> footpaths(World& w, GameObject* parent, const MapLayout& map) {
    // Each distinct x and z of a junction is taken as a street line, and each pair of neighbours
    // bounds a block. Equal values are merged by exact comparison, so nodes on one street must
    // share the very same coordinate; a tiny difference would make a sliver of a block.
    std::vector<float> xs, zs;
    for (const MapNode& n : map.nodes)
        if (!n.deadEnd) xs.push_back(n.position.x), zs.push_back(n.position.z);
    for (auto* v : {&xs, &zs}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    // From a street's middle line to the middle of its sidewalk. With 8 here and streets at 0 and
    // 100, the loop runs from 8 to 92.
    const float in = map.roadWidth * 0.5f + 0.4f + map.sidewalk * 0.5f;
    std::vector<WaypointPath*> out;
    // Writing i + 1 < size() rather than subtracting from the size keeps an empty list from
    // wrapping round; fewer than two lines either way simply give no loops.
    for (size_t i = 0; i + 1 < xs.size(); ++i)
        for (size_t j = 0; j + 1 < zs.size(); ++j) {
            GameObject* holder = w.createObject("Footpath " + std::to_string(out.size()), parent);
            const float x0 = xs[i] + in, x1 = xs[i + 1] - in, z0 = zs[j] + in, z1 = zs[j + 1] - in;
            for (Vec3 p : {Vec3{x0, 0.2f, z0}, Vec3{x1, 0.2f, z0}, Vec3{x1, 0.2f, z1}, Vec3{x0, 0.2f, z1}})
                marker(w, holder, "WP", p);
            auto* path = holder->addComponent<WaypointPath>();
            path->loop = true;
            out.push_back(path);
        }
    return out;
}

}  // namespace

// Adds only geometry to the caller's builder and creates no objects, so there is no collider,
// light or sound with it.
void parkedCarMesh(MeshBuilder& m, int look) {
    // A taxi does not wait at the kerb for long: parked, that body is a saloon in a paint of its own.
    const CarBody body = bodyOf(look) == CarBody::Taxi ? CarBody::Saloon : bodyOf(look);
    // The paint comes straight from the table, which is how look 4, a yellow taxi in traffic,
    // stands parked as a green saloon. Six wheel sides replace the usual ten.
    carBody(m, body, kCarColours[size_t(look) % std::size(kCarColours)], 6);
}

// Matches the solid box made in carBase; keep the two alike. The taxi's roof sign, which reaches
// 1.63, is not counted.
Vec3 carSize(int look) { return {kCarSize.x, roofOf(bodyOf(look)), kCarSize.z}; }

GameObject* buildAiCar(World& w, GameObject* parent, const std::string& name, WaypointPath* route, Vec3 pos,
                       float yawDeg, int look, bool night) {
    GameObject* car = aiCarBody(w, parent, name, look, night);
    car->setPosition(pos);
    car->setRotation(Quat::euler(0, yawDeg, 0));
    // Passes on the route and the controller that aiCarBody left switched off.
    auto* start = car->addComponent<TrafficCars>();
    start->wauPointContainer = route;
    start->aiController = car->getComponent<AiCarController>();
    return car;
}

GameObject* buildWaypointCar(World& w, GameObject* parent, const std::string& name, WaypointPath* route, int startPoint,
                             int look, bool heldByBay, bool night) {
    GameObject* car = carBase(w, parent, name, look, night);
    if (heldByBay) car->setTag("trafic");
    // The car stands on the waypoint before `startPoint` and faces it, so that it sets off along
    // the loop. With 40 points, start 3 puts it on 2 and start 0 on 39. The route must have
    // points, and `startPoint` must be a valid index, as it is used unwrapped two lines on.
    const size_t at = size_t(startPoint + int(route->count()) - 1) % route->count();
    car->setPosition(route->point(at));
    car->lookAt(route->point(size_t(startPoint)));
    auto* agent = car->addComponent<NavAgent>();
    agent->speed = 8;
    auto* mover = car->addComponent<WaypointMover>();
    mover->path = route;
    mover->speed = 8;
    mover->startWaypoint = startPoint;
    mover->playOnStart = true;
    // Its eyes on the front bumper: the middle and the two corners.
    auto* eyes = car->addComponent<DetectPlayerAhead>();
    // A tenth of a metre beyond the solid box, at 2.3, so the eyes look out from outside the car's
    // own body. The side ones sit 0.855 from the middle, just within its width.
    const float front = kCarSize.z * 0.5f + 0.1f;
    eyes->center = marker(w, car, "EyeCentre", {0, 0.8f, front});
    eyes->left = marker(w, car, "EyeLeft", {-kCarSize.x * 0.45f, 0.8f, front});
    eyes->right = marker(w, car, "EyeRight", {kCarSize.x * 0.45f, 0.8f, front});
    return car;
}

void buildTraffic(World& w, const MapLayout& map, GameObject* buses, bool night) {
    GameObject* root = w.createObject("Traffic");
    std::vector<WaypointPath*> routes;
    for (const TrafficRoute& r : map.trafficRoutes) routes.push_back(route(w, root, map, r));
    int look = 0;
    // `routes` was filled in the order of map.trafficRoutes, so one index serves both.
    for (size_t ri = 0; ri < routes.size(); ++ri) {
        WaypointPath* r = routes[ri];
        const size_t n = r->count();
        for (float share : map.trafficRoutes[ri].cars) {
            // `share` is a fraction of the loop's points, not of its length. Of 40 points, 0.5
            // gives point 20; 1.0 would give 40 and is held to 39.
            const size_t at = std::min(n - 1, size_t(float(n) * share));
            const Vec3 p = r->point(at), q = r->point((at + 1) % n);
            buildAiCar(w, root, "Car " + std::to_string(look), r, p, yawOf(q - p), look, night);
            ++look;
        }
    }
    // Two vans go round the ring on waypoint movers; one of them is held by a bus that touches it.
    if (!routes.empty()) {
        // The last route in the map's list is taken as the ring, so reordering that list moves
        // these two cars.
        WaypointPath* ring = routes.back();
        // The look counter runs on from the AI cars, and the body follows it rather than the name:
        // after eight cars, look 8 gives a van and look 9 a saloon.
        buildWaypointCar(w, root, "Van 0", ring, 3, look++, true, night);
        buildWaypointCar(w, root, "Van 1", ring, int(ring->count() / 2), look++, false, night);
    }
    const std::vector<WaypointPath*> walks = footpaths(w, root, map);

    GameObject* holder = w.createObject("TrafficSpawner", root);
    auto* spawner = holder->addComponent<TrafficSpawnerHookup>();
    spawner->AllVehicles = buses;
    // The spawner gets names, not objects, chosen for the same time of day as the cars placed
    // above.
    for (int i = 0; i < kCarTemplates; ++i) spawner->vehicleTemplates.push_back(carTemplate(i, night));
    for (int i = 0; i < kPedestrianTemplates; ++i) spawner->pedestrianTemplates.push_back(pedestrianTemplate(i));
    for (WaypointPath* r : routes) spawner->vehicleRoutes.push_back(r);
    for (WaypointPath* p : walks) spawner->pedestrianPaths.push_back(p);
    spawner->minDistance = 70;
    spawner->maxDistance = 260;
    spawner->maxVehicles = 8;
    spawner->maxPedestrians = 10;
    // The parameter `buses` does not hide the namespace here: a name before :: is looked up only
    // among namespaces and types.
    spawner->playerLength = buses::kBusSize.length;
    spawner->playerWidth = buses::kBusSize.width;
}

}  // namespace sl
