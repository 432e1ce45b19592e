// Unit shapes, the renderer's matrices and culling, and the part of a quad a fill bar shows.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/Frustum.h"
#include "platform/render/Mat4.h"
#include "platform/render/MeshData.h"
#include "platform/render/UiBatch.h"

namespace sl {
namespace {

Vec3 pos(const MeshVertex& v) { return {v.position[0], v.position[1], v.position[2]}; }

// The bounds a shape must fill exactly. The closed flag picks what "outwards" means in the winding
// check: away from the origin for a solid, straight up for the flat plane.
struct ShapeCase {
    MeshShape shape;
    Vec3 lo, hi;
    bool closed;
};
const ShapeCase kShapes[] = {
    {MeshShape::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {MeshShape::Cylinder, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {MeshShape::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, true},
    {MeshShape::Plane, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, false},
};

TEST(MeshDataTest, UnitShapesFillTheUnitBoxAndFaceOutwards) {
    for (const ShapeCase& sc : kShapes) {
        SCOPED_TRACE(int(sc.shape));
        const MeshData m = MeshData::unitShape(sc.shape);
        ASSERT_GT(m.triangleCount(), 0u);
        // The bounds start inside out and well beyond the unit box, so the first vertex replaces
        // both.
        Vec3 lo{9, 9, 9}, hi{-9, -9, -9};
        for (const MeshVertex& v : m.vertices) {
            const Vec3 p = pos(v);
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
            EXPECT_NEAR(Vec3(v.normal[0], v.normal[1], v.normal[2]).length(), 1.0f, 1e-4f);
        }
        // Both corners are compared, so a shape that is too small or off centre fails just as one
        // that is too large.
        for (float d : {lo.x - sc.lo.x, lo.y - sc.lo.y, lo.z - sc.lo.z, hi.x - sc.hi.x, hi.y - sc.hi.y, hi.z - sc.hi.z})
            EXPECT_NEAR(d, 0, 1e-4f);
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const Vec3 a = pos(m.vertices[m.indices[t]]), b = pos(m.vertices[m.indices[t + 1]]),
                       c = pos(m.vertices[m.indices[t + 2]]);
            // The cross product is as long as twice the triangle's area and points to the side it
            // faces by its winding. A length near zero has no usable direction, so the test stops
            // there before the direction is compared.
            const Vec3 n = cross(b - a, c - a);
            ASSERT_GT(n.length(), 1e-7f) << "degenerate triangle " << t / 3;
            // Closed shapes wind away from their centre; the plane faces up.
            const Vec3 out = sc.closed ? (a + b + c) / 3.0f : Vec3::up();
            // For a solid centred on the origin, the sum of the corners points from the centre to
            // the triangle, so a positive dot product means it faces away. This holds because the
            // closed shapes here are convex.
            EXPECT_GT(dot(n, out), 0) << "triangle " << t / 3 << " winds inwards";
            // Each triangle's vertex normals agree with its winding.
            EXPECT_GT(dot(n, Vec3(m.vertices[m.indices[t]].normal[0], m.vertices[m.indices[t]].normal[1],
                                  m.vertices[m.indices[t]].normal[2])),
                      0);
        }
    }
}

TEST(MeshDataTest, TriangleListKeepsWholeTrianglesAndTheirColours) {
    // Seven points and four colours, both short on purpose: 7 / 3 leaves two triangles with six
    // vertices, of which 0 to 3 have a colour of their own and 4 and 5 fall back to white.
    const std::vector<Vec3> p = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 1}, {1, 0, 1}, {5, 5, 5}};
    const std::vector<MeshColor> c = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {0.5f, 0.5f, 0.5f, 1}};
    const MeshData m = MeshData::triangles(p, c);
    ASSERT_EQ(m.triangleCount(), 2u) << "the trailing vertex is no triangle";
    EXPECT_EQ(m.vertices[1].color[1], 1);
    EXPECT_EQ(m.vertices[3].color[0], 0.5f);
    EXPECT_EQ(m.vertices[5].color[0], 1) << "short colour list: white";
    EXPECT_EQ(m.vertices[5].color[2], 1);
    // Flat normal of the first triangle: cross((0,1,0), (1,0,0)) = (0,0,-1).
    EXPECT_NEAR(m.vertices[0].normal[2], -1, 1e-6f);
}

TEST(Mat4Test, ViewLooksAlongTheCameraForwardAndPerspectiveCentresIt) {
    const Vec3 eye{10, 2, -5};
    const Quat rot = Quat::euler(0, 90, 0);  // facing +x
    const Mat4 view = Mat4::view(eye, rot);
    // Seven units ahead of the eye is (17, 2, -5) in the world. The world's forward is +z and the
    // eye space's is -z, so the view has to flip that axis while leaving right and up alone.
    const Vec3 ahead = view.transformPoint(eye + rot * Vec3::forward() * 7);
    EXPECT_NEAR(ahead.x, 0, 1e-4f);
    EXPECT_NEAR(ahead.y, 0, 1e-4f);
    EXPECT_NEAR(ahead.z, -7, 1e-4f) << "GL eye space looks down -z";
    const Vec3 right = view.transformPoint(eye + rot * Vec3::right());
    EXPECT_NEAR(right.x, 1, 1e-4f) << "the camera's right stays right on screen";
    // World up serves as the camera's up here because turning about the y axis leaves it
    // unchanged.
    const Vec3 up = view.transformPoint(eye + Vec3::up());
    EXPECT_NEAR(up.y, 1, 1e-4f);

    const Mat4 proj = Mat4::perspective(60, 16.0f / 9.0f, 0.3f, 1000);
    // The projected point has four components and is not yet divided by the last, so each check
    // divides by clip[3] itself. At 50 units the point lies between the near plane at 0.3 and the
    // far one at 1000, which keeps its depth strictly inside -1 to 1.
    auto clip = (proj * view).project(eye + rot * Vec3::forward() * 50);
    EXPECT_NEAR(clip[0] / clip[3], 0, 1e-4f);
    EXPECT_NEAR(clip[1] / clip[3], 0, 1e-4f);
    EXPECT_GT(clip[2] / clip[3], -1);
    EXPECT_LT(clip[2] / clip[3], 1);
    // A point at the top edge of the 60 degree view lands at y = 1.
    const Vec3 edge = eye + rot * (Vec3::forward() * 10 + Vec3::up() * (10 * std::tan(30 * kDeg2Rad)));
    // Half of the 60 degrees reaches 10 * tan 30 = 5.77 units up at a distance of 10. Landing on 1
    // in a 16:9 view shows that the angle is the vertical one, not the horizontal.
    clip = (proj * view).project(edge);
    EXPECT_NEAR(clip[1] / clip[3], 1, 1e-3f);
}

TEST(Mat4Test, NormalMatrixKeepsNormalsPerpendicularUnderStretching) {
    const Mat4 m = Mat4::trs({1, 2, 3}, Quat::euler(10, 40, 0), {4, 1, 0.5f});
    // Normals need a matrix of their own when the scale is uneven. With the scale alone, the
    // tangent (1, -1, 0) becomes (4, -1, 0); the normal (1, 1, 0) stretched the same way becomes
    // (4, 1, 0), with a dot product of 15. Dividing by the scale instead gives (0.25, 1, 0) and a
    // dot product of 0.
    const auto n = m.normalMatrix();
    // The nine numbers are stored column by column, so a row of the product takes every third one.
    auto apply = [&](Vec3 v) {
        return Vec3{n[0] * v.x + n[3] * v.y + n[6] * v.z, n[1] * v.x + n[4] * v.y + n[7] * v.z,
                    n[2] * v.x + n[5] * v.y + n[8] * v.z};
    };
    // A face of the unit box with normal (1, 1, 0)/sqrt2 spans the tangents (1, -1, 0) and (0, 0, 1).
    const Vec3 normal = apply(Vec3{1, 1, 0});
    for (Vec3 tangent : {Vec3{1, -1, 0}, Vec3{0, 0, 1}})
        EXPECT_NEAR(dot(normal, m.transformDirection(tangent)), 0, 1e-4f);
    const Mat4 inv = m.inverse() * m;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(inv.at(r, c), r == c ? 1 : 0, 1e-4f);
}

TEST(FrustumTest, KeepsWhatTheCameraSeesAndDropsWhatIsBehindOrBeyond) {
    // At a distance of 10 this view reaches 5.77 to each side. A centre at x = 40 is about 29.6
    // from the side plane, so radius 1 stays out and radius 40 reaches in. The one at z = -1.5 is
    // 2.5 from the near plane at 1, within its radius of 3.
    const Mat4 vp = Mat4::perspective(60, 1, 1, 100) * Mat4::view({0, 0, 0}, Quat::identity());
    const Frustum f = Frustum::fromViewProj(vp);
    struct Case {
        Vec3 c;
        float r;
        bool visible;
    };
    const Case cases[] = {
        {{0, 0, 10}, 1, true},     // ahead
        {{0, 0, -10}, 1, false},   // behind
        {{0, 0, -1.5f}, 3, true},  // behind but reaching into view
        {{0, 0, 150}, 10, false},  // beyond the far plane
        {{40, 0, 10}, 1, false},   // off to the side
        {{40, 0, 10}, 40, true},   // big enough to reach in
    };
    for (const Case& c : cases) EXPECT_EQ(f.sphereVisible(c.c, c.r), c.visible) << c.c.x << "," << c.c.z;
}

}  // namespace
}  // namespace sl

namespace sl {
namespace {

// Sums the cross products of neighbouring corners, with the last joined to the first. The absolute
// value makes the winding irrelevant, and an empty polygon gives 0 because the loop never runs.
float polygonArea(const std::vector<Vec2>& p) {
    float a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2 u = p[i], v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return std::fabs(a) * 0.5f;
}

TEST(UiFillTest, BarsShowTheAmountOfTheirAreaAndRadialFillsTheAmountOfTheTurn) {
    // Methods 1 and 2 are the straight bars and 3 is the radial fill. The rectangle is the unit
    // square, so the polygon's area is the filled share itself.
    for (int method : {1, 2})
        for (float amount : {0.0f, 0.1f, 0.3f, 0.5f, 0.99f, 1.0f}) {
            const auto poly = UiBatch::fillPolygon({method, amount});
            EXPECT_NEAR(poly.size() < 3 ? 0.0f : polygonArea(poly), amount, 1e-5f)
                << "method " << method << " amount " << amount;
        }
    // Each eighth of the turn sweeps an eighth of the square.
    for (float amount : {0.125f, 0.25f, 0.375f, 0.5f, 0.875f})
        EXPECT_NEAR(polygonArea(UiBatch::fillPolygon({3, amount})), amount, 1e-5f) << amount;
    // These amounts are checked by angle, since area and turn agree only at whole eighths: a tenth
    // of a turn is 36 degrees and covers 0.125 * tan 36 = 0.091 of the square, not 0.1.
    for (float amount : {0.1f, 0.3f, 0.6f, 0.95f}) {
        const auto poly = UiBatch::fillPolygon({3, amount});
        ASSERT_GE(poly.size(), 3u);
        EXPECT_EQ(poly.front(), (Vec2{0.5f, 0.5f})) << "a fan from the centre";
        EXPECT_EQ(poly[1], (Vec2{0.5f, 1})) << "starting at the top";
        const Vec2 last = poly.back() - Vec2{0.5f, 0.5f};
        // With x before y, atan2 measures clockwise from the top. It returns negative angles past
        // half a turn, so 0.6 comes out as -0.4 and the next line adds 1.
        float turn = std::atan2(last.x, last.y) / (2 * kPi);
        if (turn < 0) turn += 1;
        EXPECT_NEAR(turn, amount, 1e-5f) << "clockwise to the amount of the turn";
        // The fan follows the square's outline, not a circle, and no corner may stick out of it.
        for (Vec2 p : poly) {
            EXPECT_GE(std::min(p.x, p.y), -1e-6f);
            EXPECT_LE(std::max(p.x, p.y), 1 + 1e-6f);
        }
    }
    EXPECT_TRUE(UiBatch::fillPolygon({3, 0}).empty());
    EXPECT_EQ(UiBatch::fillPolygon({0, 0.3f}).size(), 4u) << "no fill method: the whole quad";
}

// A shape joins the latest draw of its kind and texture unless a shape it overlaps went into a
// draw in between: overlapping shapes keep their order, the rest group.
TEST(UiDrawPlanTest, ShapesGroupByKindUnlessSomethingBetweenOverlapsThem) {
    struct Shape {
        int kind;
        unsigned texture;
        UiDrawPlan::Box box;
        // Draws are numbered from 0 in the order they are opened, which is also the order they are
        // painted in.
        size_t draw;  // the draw it must go into
    };
    struct Case {
        const char* what;
        std::vector<Shape> shapes;
    };
    // In the last case the fourth shape passes draw 2, which it does not touch, and joins draw 1.
    // The fifth overlaps the box from (40, 0) to (50, 10) in draw 2, so joining draw 0 would paint
    // it underneath; it opens draw 3.
    const Case cases[] = {
        {"panels and labels apart from each other: one draw per kind",
         {{0, 0, {0, 0, 10, 10}, 0},
          {2, 7, {20, 0, 30, 10}, 1},
          {0, 0, {40, 0, 50, 10}, 0},
          {2, 7, {60, 0, 70, 10}, 1}}},
        {"a label on a panel, then a panel over the label: three draws in order",
         {{0, 0, {0, 0, 10, 10}, 0}, {2, 7, {2, 2, 8, 8}, 1}, {0, 0, {5, 5, 15, 15}, 2}}},
        {"a panel over one of its own kind only: the same draw",
         {{0, 0, {0, 0, 10, 10}, 0}, {2, 7, {20, 0, 30, 10}, 1}, {0, 0, {5, 5, 15, 15}, 0}}},
        {"shapes that only touch do not overlap",
         {{0, 0, {0, 0, 10, 10}, 0}, {1, 0, {10, 0, 20, 10}, 1}, {0, 0, {20, 0, 30, 10}, 0}}},
        {"glyphs of another texture are another draw",
         {{2, 7, {0, 0, 10, 10}, 0}, {2, 8, {20, 0, 30, 10}, 1}, {2, 7, {40, 0, 50, 10}, 0}}},
        {"a shape may pass draws it does not overlap to reach its own",
         {{0, 0, {0, 0, 10, 10}, 0},
          {1, 0, {20, 0, 30, 10}, 1},
          {2, 7, {40, 0, 50, 10}, 2},
          {1, 0, {0, 20, 10, 30}, 1},
          {0, 0, {45, 5, 55, 15}, 3}}},
    };
    // One plan serves all the cases, so clear must start the numbering at 0 again, or every case
    // after the first would fail.
    UiDrawPlan plan;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        plan.clear();
        size_t draws = 0;
        for (size_t i = 0; i < c.shapes.size(); ++i) {
            const Shape& s = c.shapes[i];
            EXPECT_EQ(plan.add(s.kind, s.texture, s.box), s.draw) << "shape " << i;
            draws = std::max(draws, s.draw + 1);
        }
        // The number of draws is settled before any is looked up, so the loop below asks only for
        // draws that exist.
        ASSERT_EQ(plan.draws(), draws);
        for (const Shape& s : c.shapes) {
            EXPECT_EQ(plan.kind(s.draw), s.kind);
            EXPECT_EQ(plan.texture(s.draw), s.texture);
        }
    }
}

}  // namespace
}  // namespace sl
