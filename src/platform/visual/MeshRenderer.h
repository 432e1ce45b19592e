#pragma once
// What an object looks like: one simple shape with a colour, drawn by the renderer (desktop app
// only). Content builds the city and the prefabs out of these; headless runs never draw them.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace sl {

struct MeshColor {
    float r = 1, g = 1, b = 1, a = 1;
};

enum class MeshShape { Box, Cylinder, Sphere, Plane, Custom };

class MeshRenderer : public Component {
public:
    MeshShape shape = MeshShape::Box;
    Vec3 size = Vec3::one();  // box/plane extents, cylinder diameter x height x diameter, sphere diameter
    Vec3 offset;              // centre relative to the object
    MeshColor color;
    bool emissive = false;    // lamps: drawn at full brightness, also at night
    bool castShadows = true;
    // Custom shapes: triangles in object space with a colour per vertex.
    std::vector<Vec3> vertices;
    std::vector<MeshColor> vertexColors;
};

// The scene's light and atmosphere; the renderer uses the first live one.
class SceneLighting : public Component {
public:
    MeshColor ambient{0.45f, 0.45f, 0.5f, 1};
    MeshColor sunColor{1, 0.96f, 0.88f, 1};
    Vec3 sunDirection{-0.4f, -1.0f, -0.3f};
    MeshColor sky{0.55f, 0.72f, 0.92f, 1};
    MeshColor fogColor{0.7f, 0.78f, 0.88f, 1};
    float fogStart = 150, fogEnd = 600;
    bool night = false;
};

// A point light (street lights, headlights); the renderer uses the nearest ones to the camera.
class PointLight : public Component {
public:
    MeshColor color{1, 0.85f, 0.6f, 1};
    float range = 20;
    float intensity = 1;
};

}  // namespace sl
