#pragma once
// Small helpers for the prefabs: visual parts made of the renderer's simple shapes, and trigger
// or solid boxes. Every prefab of the level scenes is put together from these.

#include <string>

#include "platform/core/Math.h"
#include "platform/visual/MeshRenderer.h"

namespace sl {

class World;
class GameObject;
class BoxCollider;

// A child object at `pos` (parent space) drawn as `shape` of `size`, centred on the object.
GameObject* meshPart(World& w, GameObject* parent, const std::string& name, MeshShape shape, Vec3 size, Vec3 pos,
                     MeshColor colour, bool emissive = false);
// A lamp: an emissive box that is off (inactive) until something switches it on.
GameObject* lamp(World& w, GameObject* parent, const std::string& name, Vec3 size, Vec3 pos, MeshColor colour);
// A plain point in parent space, for paths, camera places and targets.
GameObject* marker(World& w, GameObject* parent, const std::string& name, Vec3 pos, float yawDeg = 0);
BoxCollider* triggerBox(GameObject* o, Vec3 size, Vec3 centre = {});
BoxCollider* solidBox(GameObject* o, Vec3 size, Vec3 centre = {});

}  // namespace sl
