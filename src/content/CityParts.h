#pragma once
// What every part of the city shares: the colours and measures more than one part uses, and the
// small helpers the parts are put together with (strips of paint, colliders, posts, paved boxes,
// the span of a road between its junctions, and lots on the ground).

#include <cmath>
#include <string>

#include "content/MapLayout.h"
#include "content/MeshParts.h"
#include "platform/core/Math.h"

namespace sl {

class World;
class GameObject;

namespace city {

constexpr MeshColor kGrass{0.36f, 0.56f, 0.29f, 1};
constexpr MeshColor kPole{0.28f, 0.3f, 0.32f, 1};
constexpr MeshColor kLeaves[] = {{0.24f, 0.5f, 0.2f, 1}, {0.3f, 0.56f, 0.22f, 1}, {0.2f, 0.44f, 0.24f, 1}};

// Road paint and the ground it lies on, at heights that keep them apart in the depth buffer.
constexpr float kRoadY = 0.02f;
constexpr float kKerbWidth = 0.4f;

float yawOf(Vec3 d);

// A flat rectangle on the ground along direction d (unit, horizontal) from `from`, `length` long,
// offset sideways from `left` to `right` (metres to the right of the line), at height y.
void strip(MeshBuilder& b, Vec3 from, Vec3 d, float length, float left, float right, float y, MeshColor c);
GameObject* collider(World& w, GameObject* parent, const std::string& name, Vec3 centre, Vec3 size, float yawDeg);
// A post standing on the ground at `foot`: round and smooth, so that a bus grazing it with its
// side is turned along it and slides on rather than being caught on an edge or held by it.
GameObject* post(World& w, GameObject* parent, const std::string& name, Vec3 foot, float radius, float height);
GameObject* paved(World& w, GameObject* parent, const std::string& name, Vec3 centre, Vec3 size, float yawDeg,
                  MeshColor c, bool solid);

// The parts of a road between the junctions: how far from each end the kerbs start.
struct RoadSpan {
    Vec3 a, d, right;
    float start, end;  // distances from a
    float yaw;
};

RoadSpan spanOf(const MapLayout& map, const MapRoad& r);

// Rectangles in the ground plane, for keeping lots apart and off the roads and the water.
struct Lot {
    Vec3 centre, ax, az;  // unit axes
    float hx, hz;
    bool overlaps(const Lot& o) const {
        const Vec3 axes[4] = {ax, az, o.ax, o.az};
        for (const Vec3& a : axes) {
            const float r1 = hx * std::fabs(dot(ax, a)) + hz * std::fabs(dot(az, a));
            const float r2 = o.hx * std::fabs(dot(o.ax, a)) + o.hz * std::fabs(dot(o.az, a));
            if (std::fabs(dot(o.centre - centre, a)) > r1 + r2) return false;
        }
        return true;
    }
};

Lot lotOf(Vec3 centre, Vec3 forward, float hx, float hz);

}  // namespace city
}  // namespace sl
