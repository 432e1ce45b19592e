#pragma once
// The parts a bus is put together from, shared by the files that draw them: the measures of one
// body (`Shape`, from the catalogue row's `BusBody`), the helpers that lay panels and walls on it,
// and the builders of the body, the inside, the wheels, the lamps and the doors. Bus space as in
// BusPrefab.h: origin on the road between the wheels, forward +z, the door side +x.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "content/BusCatalogue.h"
#include "content/BusPrefab.h"
#include "content/MeshParts.h"

namespace sl {

class World;
class GameObject;

namespace bus {

constexpr MeshColor kGlass{0.14f, 0.18f, 0.24f, 1};
constexpr MeshColor kRubber{0.06f, 0.06f, 0.07f, 1};
constexpr MeshColor kAmber{1.0f, 0.6f, 0.05f, 1};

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

Shape shapeOf(const buses::BusType& type);

// The stretches of [z0, z1] on one side that no door interrupts: all of it on the left, around
// the door openings on the right. Slivers narrower than a pillar are dropped.
std::vector<std::pair<float, float>> clearOfDoors(const Shape& s, float side, float z0, float z1);

// An upright rectangle on the side wall at x (facing out), from z0 to z1 and y0 to y1.
void sidePanel(MeshBuilder& b, float x, float z0, float z1, float y0, float y1, MeshColor c);

// An upright rectangle across the bus at z (facing out, front or back), from x0 to x1 and y0 to y1.
void endPanel(MeshBuilder& b, float z, float x0, float x1, float y0, float y1, MeshColor c);

// A gap in a wall: from z0 to z1 along the bus, y0 to y1 up.
struct Hole {
    float z0, z1, y0, y1;
};

// An upright wall at x, seen from the side `facing` points to (+1 or -1 along x), from z0 to z1
// and y0 to y1, with the holes left open (they may overlap).
void wall(MeshBuilder& b, float x, float facing, float z0, float z1, float y0, float y1, const std::vector<Hole>& holes,
          MeshColor c);

// The openings in one side: the window band, and on the door side the doors, skirt to door top.
std::vector<Hole> sideHoles(const Shape& s, float side);

// The drawn bus: its "Model" under `bus` with the body, the glass, the inside, the displays and
// the wheels.
void body(World& w, GameObject* bus, const buses::BusType& type, bool night);

// What the windows show: floor, lining, ceiling lamps, the seats, the driver, and the poles of a
// city bus or the steps and parcel racks of a coach. Lit at night, as the bus's own lamps light it.
void interior(World& w, GameObject* model, const Shape& s, bool night);

// Where each seat's sitter sits, bench by bench.
std::vector<Vec3> seatPlaces(const Shape& s);

// The wheels on the physics' axles, each its own object so it can turn, and the tourer's
// trailing pair.
void wheels(World& w, GameObject* model, const Shape& s);

// The lamps the level switches: "backlights" (brakes), "carsignals" (right lamps, then left) and
// "Headlights" with the beam that lights the road ahead at night.
void lamps(World& w, GameObject* bus, const Shape& s, bool night);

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

// The door leaves of a body, front door first.
std::vector<Leaf> leaves(const Shape& s);

// A leaf's mesh, shut, with its hinge or slide point at `origin`.
void leafMesh(MeshBuilder& b, const Leaf& l, MeshColor paint, Vec3 origin = {});

// The leaves open from their places when the stop logic sets "dooropen", and close on "doorclose".
GameObject* doors(World& w, GameObject* bus, const buses::BusType& type, const Shape& s);

}  // namespace bus

}  // namespace sl
