#include "content/MeshParts.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"

namespace sl {

GameObject* meshPart(World& w, GameObject* parent, const std::string& name, MeshShape shape, Vec3 size, Vec3 pos,
                     MeshColor colour, bool emissive) {
    GameObject* o = w.createObject(name, parent);
    o->setLocalPosition(pos);
    auto* m = o->addComponent<MeshRenderer>();
    m->shape = shape;
    m->size = size;
    m->color = colour;
    m->emissive = emissive;
    return o;
}

GameObject* lamp(World& w, GameObject* parent, const std::string& name, Vec3 size, Vec3 pos, MeshColor colour) {
    GameObject* o = meshPart(w, parent, name, MeshShape::Box, size, pos, colour, true);
    o->getComponent<MeshRenderer>()->castShadows = false;
    o->setActive(false);
    return o;
}

GameObject* marker(World& w, GameObject* parent, const std::string& name, Vec3 pos, float yawDeg) {
    GameObject* o = w.createObject(name, parent);
    o->setLocalPosition(pos);
    if (yawDeg != 0) o->setLocalRotation(Quat::euler(0, yawDeg, 0));
    return o;
}

BoxCollider* triggerBox(GameObject* o, Vec3 size, Vec3 centre) {
    BoxCollider* b = solidBox(o, size, centre);
    b->isTrigger = true;
    return b;
}

BoxCollider* solidBox(GameObject* o, Vec3 size, Vec3 centre) {
    auto* b = o->addComponent<BoxCollider>();
    b->size = size;
    b->center = centre;
    return b;
}

}  // namespace sl
