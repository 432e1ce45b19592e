/*
 * Builds scene objects from the renderer's simple shapes and from merged triangle meshes. The
 * MeshBuilder primitives all come down to tri, which settles the winding, and then emit, which
 * applies the current placement and stores three corners with three colours. moveInto, or attach
 * through it, hands those arrays to a renderer and empties the builder. The placement is not reset
 * by that hand-over, so code that stamps a prop has to call place again before drawing in plain
 * space. The switch for keeping geometry is shared by all builders and touches only triangles
 * emitted after it is set.
 */
#include "content/MeshParts.h"

#include <algorithm>
#include <cmath>

#include "level/rotateTyres.h"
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

// Corners are fixed by two indices, i across and j along, and the 4 by 4 grid gives 9 cells, so 54
// vertices are pushed without an index list.
GameObject* headlightPool(World& w, GameObject* parent, Vec3 nose, float width, float length) {
    // A grid of corners across (the sides dark) and along (bright near the lamps, none at the end),
    // the fade carried by the corners' alpha. Just over the road paint, seen from above.
    constexpr float kAcross[] = {-1.0f, -0.45f, 0.45f, 1.0f};
    // Entry j here, a fraction of the length, pairs with entry j of the strengths below, so the
    // two tables must stay the same size.
    constexpr float kAlong[] = {0.0f, 0.3f, 0.7f, 1.0f};
    constexpr float kStrength[] = {0.45f, 0.4f, 0.24f, 0.0f};
    constexpr float kLift = 0.07f;
    auto corner = [&](int i, int j) {
        const float z = kAlong[j] * length;
        // The half width grows from width / 2 at the nose to width at the far end: with a width of
        // 2, the outer corners run from 1 m to 2 m off the centre line.
        const float half = width * 0.5f * (1 + kAlong[j]);
        return Vec3{kAcross[i] * half, kLift, z};
    };
    // The outer columns are 0 at every distance, so the sides fade out even where the row itself
    // is brightest.
    auto alpha = [&](int i, int j) { return (i == 0 || i == 3) ? 0.0f : kStrength[j]; };
    GameObject* o = w.createObject("HeadlightPool", parent);
    o->setLocalPosition(nose);
    auto* m = o->addComponent<MeshRenderer>();
    m->shape = MeshShape::Custom;
    m->oneSided = true;
    for (int j = 0; j + 1 < 4; ++j)
        for (int i = 0; i + 1 < 4; ++i) {
            // Two triangles per cell, wound to be seen from above.
            const int quad[6][2] = {{i, j}, {i, j + 1}, {i + 1, j + 1}, {i, j}, {i + 1, j + 1}, {i + 1, j}};
            for (const auto& [ci, cj] : quad) {
                // Position and colour are pushed together, which keeps the two arrays the same
                // length.
                m->vertices.push_back(corner(ci, cj));
                m->vertexColors.push_back({1, 1, 1, alpha(ci, cj)});
            }
        }
    // Under 1 so it is drawn blended, over the road it lies on.
    m->color = {1.0f, 0.93f, 0.78f, 0.99f};
    m->emissive = true;
    m->castShadows = false;
    m->onMap = false;
    return o;
}

GameObject* marker(World& w, GameObject* parent, const std::string& name, Vec3 pos, float yawDeg) {
    GameObject* o = w.createObject(name, parent);
    o->setLocalPosition(pos);
    // With no yaw the object's rotation is left untouched.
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

namespace sl {

namespace {

// Rows top to bottom, '#' a lit cell.
struct Glyph {
    char c;
    // Each row must hold at least three characters, because text reads columns 0 to 2 without
    // checking.
    const char* rows[5];
};

constexpr Glyph kGlyphs[] = {
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'B', {"##.", "#.#", "##.", "#.#", "##."}},
    {'C', {".##", "#..", "#..", "#..", ".##"}}, {'D', {"##.", "#.#", "#.#", "#.#", "##."}},
    {'E', {"###", "#..", "##.", "#..", "###"}}, {'F', {"###", "#..", "##.", "#..", "#.."}},
    {'G', {".##", "#..", "#.#", "#.#", ".##"}}, {'H', {"#.#", "#.#", "###", "#.#", "#.#"}},
    {'I', {"###", ".#.", ".#.", ".#.", "###"}}, {'J', {"..#", "..#", "..#", "#.#", ".#."}},
    {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}}, {'L', {"#..", "#..", "#..", "#..", "###"}},
    {'M', {"#.#", "###", "###", "#.#", "#.#"}}, {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}},
    {'O', {"###", "#.#", "#.#", "#.#", "###"}}, {'P', {"##.", "#.#", "##.", "#..", "#.."}},
    {'Q', {".#.", "#.#", "#.#", "##.", ".##"}}, {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'S', {".##", "#..", ".#.", "..#", "##."}}, {'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {'U', {"#.#", "#.#", "#.#", "#.#", "###"}}, {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
    {'W', {"#.#", "#.#", "###", "###", "#.#"}}, {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
    {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}}, {'Z', {"###", "..#", ".#.", "#..", "###"}},
    {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#.", "##.", ".#.", ".#.", "###"}},
    {'2', {"##.", "..#", ".#.", "#..", "###"}}, {'3', {"##.", "..#", ".#.", "..#", "##."}},
    {'4', {"#.#", "#.#", "###", "..#", "..#"}}, {'5', {"###", "#..", "##.", "..#", "##."}},
    {'6', {".##", "#..", "###", "#.#", "###"}}, {'7', {"###", "..#", ".#.", ".#.", ".#."}},
    {'8', {"###", "#.#", "###", "#.#", "###"}}, {'9', {"###", "#.#", "###", "..#", "##."}},
    {'-', {"...", "...", "###", "...", "..."}}, {'.', {"...", "...", "...", "...", ".#."}},
};

// Lower case is folded into capitals, so 'b' draws as 'B'. A character not in the table, a space
// among them, gives null, which the caller must check.
const Glyph* glyphFor(char c) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    for (const Glyph& g : kGlyphs)
        if (g.c == c) return &g;
    return nullptr;
}

// Unit circle point `i` of `n` in the plane across `axis`, as an offset.
Vec3 ringPoint(int axis, float radius, int i, int n) {
    // Point n comes round to point 0 again, give or take rounding, so callers can pass i + 1 on
    // the last segment without wrapping it.
    const float a = 2 * kPi * float(i) / float(n);
    const float u = radius * std::cos(a), v = radius * std::sin(a);
    if (axis == 0) return {0, u, v};
    if (axis == 1) return {u, 0, v};
    return {u, v, 0};
}

Vec3 alongAxis(int axis, float d) { return axis == 0 ? Vec3{d, 0, 0} : axis == 1 ? Vec3{0, d, 0} : Vec3{0, 0, d}; }

}  // namespace

// Nothing is clamped: a k above 1 can take a channel past 1.
MeshColor shade(MeshColor c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// The sine and cosine are worked out once here and used for each later corner; triangles already
// stored do not move.
void MeshBuilder::place(Vec3 origin, float yawDeg) {
    origin_ = origin;
    cos_ = std::cos(yawDeg * kDeg2Rad);
    sin_ = std::sin(yawDeg * kDeg2Rad);
}

// Turns about y first, then shifts. At a yaw of 90 the point (0, 0, 1) becomes (1, 0, 0) before
// the origin is added.
Vec3 MeshBuilder::at(Vec3 p) const { return origin_ + Vec3{p.x * cos_ + p.z * sin_, p.y, -p.x * sin_ + p.z * cos_}; }

namespace {
bool geometryKept = true;
}  // namespace

void MeshBuilder::keepGeometry(bool keep) { geometryKept = keep; }

void MeshBuilder::emit(Vec3 a, Vec3 b, Vec3 c, MeshColor col) {
    // Counted before the early return, so empty() and triangleCount() give the same answers
    // whether or not geometry is kept.
    ++triangles_;
    if (!geometryKept) return;
    positions_.push_back(at(a));
    positions_.push_back(at(b));
    positions_.push_back(at(c));
    colours_.insert(colours_.end(), 3, col);
}

// The placement is a turn about y, which keeps a triangle's winding, so faces are turned outward
// in the builder's own space.
void MeshBuilder::tri(Vec3 a, Vec3 b, Vec3 c, MeshColor col, Vec3 outward) {
    // Only the sign matters, so `outward` need not be of unit length. For a (0,0,0), b (1,0,0), c
    // (0,0,1) the cross product is (0,-1,0); with outward up the dot is -1, and b and c are
    // swapped.
    if (dot(cross(b - a, c - a), outward) < 0)
        emit(a, c, b, col);
    else
        emit(a, b, c, col);
}

// Split along the diagonal a-c, so the corners must go round the face in order; otherwise the two
// halves overlap instead of filling it.
void MeshBuilder::quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, MeshColor col, Vec3 outward) {
    tri(a, b, c, col, outward);
    tri(a, c, d, col, outward);
}

void MeshBuilder::twoSidedQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, MeshColor col) {
    // Adding the normals of both halves gives a direction that suits a slightly bent sheet as well
    // as a flat one.
    const Vec3 n = cross(b - a, c - a) + cross(c - a, d - a);
    quad(a, b, c, d, col, n);
    quad(a, b, c, d, col, -n);
}

void MeshBuilder::box(Vec3 c, Vec3 s, MeshColor col) {
    const Vec3 h = s * 0.5f;
    const float x0 = c.x - h.x, x1 = c.x + h.x, y0 = c.y - h.y, y1 = c.y + h.y, z0 = c.z - h.z, z1 = c.z + h.z;
    quad({x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}, col, {0, 1, 0});
    quad({x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, col, {0, 0, 1});
    quad({x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, col, {0, 0, -1});
    quad({x1, y0, z1}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, col, {1, 0, 0});
    quad({x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, col, {-1, 0, 0});
    quad({x0, y0, z0}, {x0, y0, z1}, {x1, y0, z1}, {x1, y0, z0}, col, {0, -1, 0});
}

namespace {

// The plain average of the corners. For a convex outline it lies inside, which is what prism and
// loft rely on to tell outward from inward.
Vec3 centroid(const std::vector<Vec3>& outline) {
    Vec3 c;
    for (const Vec3& p : outline) c += p;
    return outline.empty() ? c : c * (1.0f / float(outline.size()));
}

}  // namespace

void MeshBuilder::prism(const std::vector<Vec3>& outline, float z0, float z1, MeshColor col, MeshColor ends) {
    const size_t n = outline.size();
    if (n < 3) return;
    // The index wraps, so the wall after the last corner closes back to the first.
    auto p = [&](size_t i, float z) { return Vec3{outline[i % n].x, outline[i % n].y, z}; };
    const Vec3 mid = centroid(outline);
    const Vec3 inside{mid.x, mid.y, (z0 + z1) * 0.5f};
    for (size_t i = 0; i < n; ++i) {
        const Vec3 face = (p(i, z0) + p(i + 1, z1)) * 0.5f;
        // Outward is taken from the middle of the solid to the middle of this wall, so the outline
        // may run either way round, but it must be convex.
        quad(p(i, z0), p(i + 1, z0), p(i + 1, z1), p(i, z1), col, face - inside);
    }
    // Lets z0 and z1 come in either order: when z1 is the smaller, both end directions flip and
    // the ends still face away from the solid.
    const float along = z1 >= z0 ? 1.0f : -1.0f;
    // Each end is a fan from corner 0, giving n - 2 triangles: 4 for a hexagon.
    for (size_t i = 1; i + 1 < n; ++i) {
        tri(p(0, z0), p(i, z0), p(i + 1, z0), ends, {0, 0, -along});
        tri(p(0, z1), p(i, z1), p(i + 1, z1), ends, {0, 0, along});
    }
}

void MeshBuilder::loft(const std::vector<Vec3>& a, float z0, const std::vector<Vec3>& b, float z1, MeshColor col) {
    // Corners are joined by index, so both outlines should start at matching corners; surplus ones
    // in the longer list are ignored. The ends stay open and need cap.
    const size_t n = std::min(a.size(), b.size());
    const Vec3 mid = (centroid(a) + centroid(b)) * 0.5f;
    const Vec3 inside{mid.x, mid.y, (z0 + z1) * 0.5f};
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        const Vec3 p0{a[i].x, a[i].y, z0}, p1{a[j].x, a[j].y, z0}, p2{b[j].x, b[j].y, z1}, p3{b[i].x, b[i].y, z1};
        quad(p0, p1, p2, p3, col, (p0 + p1 + p2 + p3) * 0.25f - inside);
    }
}

void MeshBuilder::cap(const std::vector<Vec3>& outline, float z, MeshColor col, float facing) {
    for (size_t i = 1; i + 1 < outline.size(); ++i)
        tri({outline[0].x, outline[0].y, z}, {outline[i].x, outline[i].y, z}, {outline[i + 1].x, outline[i + 1].y, z},
            col, {0, 0, facing});
}

void MeshBuilder::cylinder(Vec3 c, int axis, float radius, float length, MeshColor col, int segments) {
    const Vec3 half = alongAxis(axis, length * 0.5f);
    for (int i = 0; i < segments; ++i) {
        const Vec3 a = ringPoint(axis, radius, i, segments), b = ringPoint(axis, radius, i + 1, segments);
        // a + b points from the axis through the middle of this strip, which makes it the outward
        // direction. A segment costs four triangles, two for the wall and one for each end.
        quad(c - half + a, c - half + b, c + half + b, c + half + a, col, a + b);
        tri(c - half, c - half + a, c - half + b, col, -half);
        tri(c + half, c + half + b, c + half + a, col, half);
    }
}

void MeshBuilder::disc(Vec3 c, int axis, float radius, MeshColor col, int segments, float facing) {
    for (int i = 0; i < segments; ++i) {
        const Vec3 a = c + ringPoint(axis, radius, i, segments), b = c + ringPoint(axis, radius, i + 1, segments);
        // With facing 1 the product is -1 for the minus side, which is skipped, and 1 for the plus
        // side, which is drawn; 0 lets both through.
        for (float side : {-1.0f, 1.0f})
            if (facing == 0 || facing * side > 0) tri(c, a, b, col, alongAxis(axis, side));
    }
}

void MeshBuilder::cone(Vec3 base, float radius, float height, MeshColor col, int segments) {
    const Vec3 tip = base + Vec3{0, height, 0};
    // A point within the solid on its axis. The sloping faces have their middles at a third of the
    // height, so the direction from here to them leads out and slightly up.
    const Vec3 inside = base + Vec3{0, height * 0.25f, 0};
    for (int i = 0; i < segments; ++i) {
        const Vec3 a = base + ringPoint(1, radius, i, segments), b = base + ringPoint(1, radius, i + 1, segments);
        tri(a, b, tip, col, (a + b + tip) * (1.0f / 3) - inside);
        // A little darker underneath, so the cone reads as a solid.
        tri(a, base, b, shade(col, 0.7f), {0, -1, 0});
    }
}

float MeshBuilder::textWidth(const std::string& s, float cell) {
    // Each glyph takes 3 cells and a gap of 1, with no gap after the last: two characters are 7
    // cells wide.
    return s.empty() ? 0 : (4 * float(s.size()) - 1) * cell;
}

// `across` and `upDir` are expected to be unit vectors at right angles, since they are scaled by
// `cell` directly. With up +y and across +x the text faces -z.
void MeshBuilder::text(const std::string& s, Vec3 origin, Vec3 across, float cell, MeshColor col, Vec3 upDir) {
    const Vec3 up = upDir * cell;
    const Vec3 step = across * cell;
    // Bottom left corner of the first glyph: back by half the width and down by half of the 5
    // rows, which centres the text on `origin`.
    const Vec3 start = origin - across * (textWidth(s, cell) * 0.5f) - up * 2.5f;
    // Read with `across` to the right and `up` upwards, in the world's left-handed axes.
    const Vec3 facing = cross(upDir, across);
    for (size_t g = 0; g < s.size(); ++g) {
        const Glyph* glyph = glyphFor(s[g]);
        if (!glyph) continue;
        // Placed by the index in the string, so a skipped character still takes up its 4 cells.
        const Vec3 left = start + step * float(4 * g);
        for (int r = 0; r < 5; ++r) {
            // Row 0 is the top one, hence 4 cells up from the bottom.
            const Vec3 row = left + up * float(4 - r);
            // One quad per run of lit cells.
            for (int c = 0; c < 3;) {
                if (glyph->rows[r][c] != '#') {
                    ++c;
                    continue;
                }
                // `e` ends one past the run: "##." gives a single quad over cells 0 to 2, and
                // "#.#" gives two.
                int e = c;
                while (e < 3 && glyph->rows[r][e] == '#') ++e;
                const Vec3 a = row + step * float(c), b = row + step * float(e);
                quad(a, b, b + up, a + up, col, facing);
                c = e;
            }
        }
    }
}

void MeshBuilder::moveInto(MeshRenderer& m) {
    m.shape = MeshShape::Custom;
    m.oneSided = true;
    // The renderer keeps these for the whole scene: the spare room the vectors grew into goes.
    positions_.shrink_to_fit();
    colours_.shrink_to_fit();
    m.vertices = std::move(positions_);
    m.vertexColors = std::move(colours_);
    // A moved-from vector has no promised contents, so both are cleared explicitly, which makes
    // the builder ready for another mesh.
    positions_.clear();
    colours_.clear();
    triangles_ = 0;
}

GameObject* MeshBuilder::attach(World& w, GameObject* parent, const std::string& name, bool emissive, bool castShadows,
                                bool onMap) {
    GameObject* o = w.createObject(name, parent);
    auto* m = o->addComponent<MeshRenderer>();
    moveInto(*m);
    m->emissive = emissive;
    m->castShadows = castShadows;
    m->onMap = onMap;
    return o;
}

// What is returned is the innermost holder, so whatever is put on it turns with the disc; the
// stand itself stays still.
GameObject* turningStand(World& w, GameObject* parent, Vec3 pos, float radius) {
    GameObject* stand = marker(w, parent, "Stand", pos);
    // The turning axis is the turner's own x, laid upright; the models' holder turns back so
    // that the models stand as built.
    GameObject* turner = w.createObject("Turntable", stand);
    // A quarter turn about z brings the x axis upright, and the opposite turn on "Models" cancels
    // it, leaving only the spin.
    turner->setLocalEulerAngles({0, 0, 90});
    turner->addComponent<rotateTyres>()->speed = 0.35f;
    GameObject* models = w.createObject("Models", turner);
    models->setLocalEulerAngles({0, 0, -90});
    MeshBuilder b;
    const MeshColor top{0.32f, 0.34f, 0.38f, 1}, ring{0.95f, 0.72f, 0.15f, 1};
    // The disc reaches from 0 to 0.16 in height, and the wider ring below it from 0 to 0.04.
    b.cylinder({0, 0.08f, 0}, 1, radius, 0.16f, top, 40);
    b.cylinder({0, 0.02f, 0}, 1, radius + 0.25f, 0.04f, ring, 40);
    // Spokes on the top, so that the turning shows.
    for (int i = 0; i < 8; ++i) {
        // Each bar spans the full diameter, so 8 bars at steps of 22.5 degrees cover the half turn
        // and show as 16 even arms. They lie from 0.16 to 0.17, right on the disc's top, and stop
        // 0.15 short of its rim.
        b.place({}, 22.5f * float(i));
        b.box({0, 0.165f, 0}, {0.12f, 0.01f, radius * 2 - 0.3f}, shade(top, 1.3f));
    }
    b.place({});
    b.attach(w, models, "Disc", false, false);
    return models;
}

}  // namespace sl
