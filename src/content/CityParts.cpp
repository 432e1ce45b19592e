#include "content/CityParts.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/visual/MeshRenderer.h"

namespace sl::city {

float yawOf(Vec3 d) { return std::atan2(d.x, d.z) * kRad2Deg; }

// A flat rectangle on the ground along direction d (unit, horizontal) from `from`, `length` long,
// offset sideways from `left` to `right` (metres to the right of the line), at height y.
void strip(MeshBuilder& b, Vec3 from, Vec3 d, float length, float left, float right, float y, MeshColor c) {
    const Vec3 r = cross(Vec3::up(), d);
    const Vec3 a = from + r * left, e = from + r * right;
    const Vec3 up{0, y, 0};
    b.quad(a + up, e + up, e + d * length + up, a + d * length + up, c, Vec3::up());
}

GameObject* collider(World& w, GameObject* parent, const std::string& name, Vec3 centre, Vec3 size, float yawDeg) {
    GameObject* o = w.createObject(name, parent);
    o->setLocalPosition(centre);
    if (yawDeg != 0) o->setLocalRotation(Quat::euler(0, yawDeg, 0));
    o->addComponent<BoxCollider>()->size = size;
    return o;
}

// A post standing on the ground at `foot`: round and smooth, so that a bus grazing it with its
// side is turned along it and slides on rather than being caught on an edge or held by it.
GameObject* post(World& w, GameObject* parent, const std::string& name, Vec3 foot, float radius, float height) {
    GameObject* o = w.createObject(name, parent);
    o->setLocalPosition(foot + Vec3{0, height * 0.5f, 0});
    auto* c = o->addComponent<CapsuleCollider>();
    c->radius = radius;
    c->height = height;
    c->friction = 0.1f;
    return o;
}

GameObject* paved(World& w, GameObject* parent, const std::string& name, Vec3 centre, Vec3 size, float yawDeg,
                  MeshColor c, bool solid) {
    GameObject* o = w.createObject(name, parent);
    o->setLocalPosition(centre);
    if (yawDeg != 0) o->setLocalRotation(Quat::euler(0, yawDeg, 0));
    auto* m = o->addComponent<MeshRenderer>();
    m->size = size;
    m->color = c;
    if (solid) o->addComponent<BoxCollider>()->size = size;
    return o;
}

RoadSpan spanOf(const MapLayout& map, const MapRoad& r) {
    const float half = map.roadWidth * 0.5f;
    RoadSpan s;
    s.a = map.nodes[size_t(r.a)].position;
    const Vec3 b = map.nodes[size_t(r.b)].position;
    s.d = (b - s.a).normalized();
    s.right = cross(Vec3::up(), s.d);
    s.start = map.nodes[size_t(r.a)].deadEnd ? 0 : half + map.sidewalk + kKerbWidth;
    s.end = r.length - (map.nodes[size_t(r.b)].deadEnd ? 0 : half + map.sidewalk + kKerbWidth);
    s.yaw = yawOf(s.d);
    return s;
}

Lot lotOf(Vec3 centre, Vec3 forward, float hx, float hz) {
    return {centre, cross(Vec3::up(), forward), forward, hx, hz};
}

}  // namespace sl::city
