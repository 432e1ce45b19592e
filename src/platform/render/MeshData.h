#pragma once
// Geometry on the CPU side: the unit shapes the renderer instances (box, cylinder, sphere, plane)
// and the triangle lists of composed meshes. Triangles wind so that cross(b - a, c - a) points out
// of the shape.

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"
#include "platform/visual/MeshRenderer.h"

namespace sl {

struct MeshVertex {
    float position[3];
    float normal[3];
    float color[4];
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;

    // Centred on the origin, extents 1 on every axis.
    static MeshData box();
    // Axis along y, diameter 1, height 1.
    static MeshData cylinder(int segments = 16);
    // Diameter 1.
    static MeshData sphere(int rings = 10, int segments = 16);
    // 1 x 1 in the x-z plane, facing up.
    static MeshData plane();
    static MeshData unitShape(MeshShape shape);
    // A triangle list as content writes it: three vertices per triangle, flat normals, a colour
    // per vertex (white where the list is short). A trailing partial triangle is dropped.
    static MeshData triangles(const std::vector<Vec3>& positions, const std::vector<MeshColor>& colors);

    size_t triangleCount() const { return indices.size() / 3; }
};

}  // namespace sl
