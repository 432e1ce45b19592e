/*
 * Generates indexed triangle meshes for the unit shapes and for caller-supplied triangle lists.
 * The shape builders append vertices and then pass their indices, with an outward direction, to a
 * helper that settles the winding, so corner order need not be worked out per face. Vertices are
 * shared only where the normal is the same, which keeps hard edges hard. Triangle lists bypass
 * that helper and keep the winding they came with.
 */
#include "platform/render/MeshData.h"

#include <cmath>
#include <utility>

namespace sl {

namespace {

void push(MeshData& m, Vec3 p, Vec3 n, MeshColor c = {}) {
    m.vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {c.r, c.g, c.b, c.a}});
}

// The index the next pushed vertex will get, so it must be read before the pushes it refers to.
uint32_t base(const MeshData& m) { return uint32_t(m.vertices.size()); }

Vec3 positionOf(const MeshData& m, uint32_t i) {
    const float* p = m.vertices[i].position;
    return {p[0], p[1], p[2]};
}

// Adds the triangle wound so that its face normal points along `outward`; degenerate ones as given.
void tri(MeshData& m, uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
    const Vec3 pa = positionOf(m, a), pb = positionOf(m, b), pc = positionOf(m, c);
    // A negative dot product means the face points inwards, and swapping two corners turns it
    // round. Both vertices must already be in the mesh, as positions are read back from it.
    if (dot(cross(pb - pa, pc - pa), outward) < 0) std::swap(b, c);
    m.indices.insert(m.indices.end(), {a, b, c});
}

// Corners in order around the edge.
void quad(MeshData& m, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 n) {
    // Four vertices of its own per quad, so the normal stays flat. The split runs along a-c, which
    // needs a convex outline.
    const uint32_t i = base(m);
    for (Vec3 p : {a, b, c, d}) push(m, p, n);
    tri(m, i, i + 1, i + 2, n);
    tri(m, i, i + 2, i + 3, n);
}

}  // namespace

MeshData MeshData::box() {
    MeshData m;
    const float h = 0.5f;
    const Vec3 axes[3] = {Vec3::right(), Vec3::up(), Vec3::forward()};
    for (int a = 0; a < 3; ++a)
        for (int s : {-1, 1}) {
            const Vec3 n = axes[a] * float(s);
            // The other two axes span the face. For +x, u is half of y and v half of z, so the
            // first corner is (0.5, -0.5, -0.5). The same corner order serves the opposite face
            // because tri() corrects the winding. In all, 24 vertices and 36 indices.
            const Vec3 u = axes[(a + 1) % 3] * h, v = axes[(a + 2) % 3] * h;
            const Vec3 c = n * h;
            quad(m, c - u - v, c + u - v, c + u + v, c - u + v, n);
        }
    return m;
}

MeshData MeshData::cylinder(int segments) {
    MeshData m;
    const float r = 0.5f, h = 0.5f;
    for (int i = 0; i < segments; ++i) {
        // Each segment makes its own 10 vertices, 160 at the default 16, so no index has to wrap
        // round at the last one.
        const float a0 = 2 * kPi * float(i) / float(segments), a1 = 2 * kPi * float(i + 1) / float(segments);
        const Vec3 d0{std::sin(a0), 0, std::cos(a0)}, d1{std::sin(a1), 0, std::cos(a1)};
        // Side: smooth normals, one quad per segment.
        const uint32_t s = base(m);
        push(m, d0 * r + Vec3{0, -h, 0}, d0);
        push(m, d1 * r + Vec3{0, -h, 0}, d1);
        push(m, d1 * r + Vec3{0, h, 0}, d1);
        push(m, d0 * r + Vec3{0, h, 0}, d0);
        // d0 + d1 points out through the middle of the segment. It needs at least three segments:
        // with two the directions cancel and give no side to wind by.
        tri(m, s, s + 1, s + 2, d0 + d1);
        tri(m, s, s + 2, s + 3, d0 + d1);
        // Caps: a fan triangle each.
        for (int cap : {-1, 1}) {
            const Vec3 n{0, float(cap), 0};
            const Vec3 centre{0, h * float(cap), 0};
            // The rim points are pushed again because the caps need a vertical normal there, not
            // the side's.
            const uint32_t t = base(m);
            push(m, centre, n);
            push(m, centre + d0 * r, n);
            push(m, centre + d1 * r, n);
            tri(m, t, t + 1, t + 2, n);
        }
    }
    return m;
}

MeshData MeshData::sphere(int rings, int segments) {
    MeshData m;
    const float r = 0.5f;
    for (int y = 0; y <= rings; ++y) {
        const float v = float(y) / float(rings);
        const float phi = v * kPi;
        // The last column repeats the first, so quads at the seam use x + 1 like the others. The
        // defaults give 11 * 17 = 187 vertices.
        for (int x = 0; x <= segments; ++x) {
            const float theta = 2 * kPi * float(x) / float(segments);
            // phi runs from the bottom pole (y = -1) to the top, and the unit normal scaled by r
            // is also the position.
            const Vec3 n{std::sin(phi) * std::sin(theta), -std::cos(phi), std::sin(phi) * std::cos(theta)};
            push(m, n * r, n);
        }
    }
    const uint32_t row = uint32_t(segments + 1);
    for (int y = 0; y < rings; ++y)
        for (int x = 0; x < segments; ++x) {
            // a and b lie on the lower ring, d and c above them. With 17 per row, y = 1 and x = 2
            // give a = 19, b = 20, c = 37, d = 36.
            const uint32_t a = uint32_t(y) * row + uint32_t(x), b = a + 1, c = a + row + 1, d = a + row;
            // Each quad faces away from the centre; the ones at the poles are triangles.
            const Vec3 mid = (positionOf(m, a) + positionOf(m, b) + positionOf(m, c) + positionOf(m, d)) * 0.25f;
            // On the first ring a and b coincide at the pole, and on the last c and d do, so the
            // triangle with no area is left out.
            if (y > 0) tri(m, a, b, c, mid);
            if (y < rings - 1) tri(m, a, c, d, mid);
        }
    return m;
}

MeshData MeshData::plane() {
    MeshData m;
    quad(m, {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, Vec3::up());
    return m;
}

MeshData MeshData::unitShape(MeshShape shape) {
    switch (shape) {
        case MeshShape::Box: return box();
        case MeshShape::Cylinder: return cylinder();
        case MeshShape::Sphere: return sphere();
        case MeshShape::Plane: return plane();
        // Custom has no unit shape and yields an empty mesh.
        case MeshShape::Custom: break;
    }
    return {};
}

MeshData MeshData::triangles(const std::vector<Vec3>& positions, const std::vector<MeshColor>& colors) {
    MeshData m;
    // Integer division rounds down to whole triangles: 8 positions give 6.
    const size_t n = positions.size() / 3 * 3;
    m.vertices.reserve(n);
    m.indices.reserve(n);
    for (size_t i = 0; i < n; i += 3) {
        const Vec3 a = positions[i], b = positions[i + 1], c = positions[i + 2];
        // The normal follows the order of the corners as given, so a list wound the other way gets
        // normals pointing inwards.
        const Vec3 normal = cross(b - a, c - a).normalized();
        for (size_t k = 0; k < 3; ++k) {
            const MeshColor col = i + k < colors.size() ? colors[i + k] : MeshColor{};
            push(m, positions[i + k], normal, col);
            // The mesh began empty and takes one vertex per position, so the index equals the
            // position's place in the list.
            m.indices.push_back(uint32_t(i + k));
        }
    }
    return m;
}

}  // namespace sl
