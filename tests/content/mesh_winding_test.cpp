// Composed meshes are drawn with their back faces culled, so every face has to be wound to be
// seen from outside: a face wound the wrong way is a hole in a bus, a car or a wall.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "LevelSceneFixture.h"
#include "content/MeshParts.h"
#include "level/SceneIndex.h"
#include "platform/visual/MeshRenderer.h"

namespace sl {
namespace {

struct Tri {
    Vec3 a, b, c;
    Vec3 normal() const { return cross(b - a, c - a); }
    Vec3 centre() const { return (a + b + c) * (1.0f / 3); }
};

std::vector<Tri> trianglesOf(const MeshRenderer& m) {
    std::vector<Tri> out;
    for (size_t i = 0; i + 2 < m.vertices.size(); i += 3)
        out.push_back({m.vertices[i], m.vertices[i + 1], m.vertices[i + 2]});
    return out;
}

std::vector<Tri> built(const std::function<void(MeshBuilder&)>& make) {
    World w;
    MeshBuilder b;
    make(b);
    GameObject* o = b.attach(w, nullptr, "Mesh");
    return trianglesOf(*o->getComponent<MeshRenderer>());
}

// The volume the faces enclose, positive when they all face out.
float signedVolume(const std::vector<Tri>& tris) {
    float v = 0;
    for (const Tri& t : tris) v += dot(t.a, cross(t.b, t.c)) / 6;
    return v;
}

TEST(MeshWinding, ClosedSolidsFaceAwayFromTheirInside) {
    struct Case {
        const char* name;
        std::function<void(MeshBuilder&)> make;
        Vec3 inside;  // in the placed mesh's space
        float volume;
    };
    const std::vector<Vec3> hexagon = {{1, 0, 0},  {0.5f, 0.87f, 0},   {-0.5f, 0.87f, 0},
                                       {-1, 0, 0}, {-0.5f, -0.87f, 0}, {0.5f, -0.87f, 0}};
    const float hexArea = 2.598f;
    const std::vector<Vec3> small = {{0.5f, 0, 0},  {0.25f, 0.43f, 0},   {-0.25f, 0.43f, 0},
                                     {-0.5f, 0, 0}, {-0.25f, -0.43f, 0}, {0.25f, -0.43f, 0}};
    const Case cases[] = {
        {"box",
         [](MeshBuilder& b) {
             b.box({1, 2, 3}, {2, 1, 4}, {});
         },
         {1, 2, 3},
         8},
        {"placed and turned box",
         [](MeshBuilder& b) {
             b.place({10, 0, -5}, 137);
             b.box({1, 0, 0}, {1, 1, 1}, {});
         },
         {10 + std::cos(137 * kDeg2Rad), 0, -5 - std::sin(137 * kDeg2Rad)},
         1},
        {"prism", [&](MeshBuilder& b) { b.prism(hexagon, -1, 2, {}, {}); }, {0, 0, 0.5f}, hexArea * 3},
        {"prism pulled backwards", [&](MeshBuilder& b) { b.prism(hexagon, 2, -1, {}, {}); }, {0, 0, 0.5f}, hexArea * 3},
        {"lofted nose with caps",
         [&](MeshBuilder& b) {
             b.loft(hexagon, 0, small, 1, {});
             b.cap(hexagon, 0, {}, -1);
             b.cap(small, 1, {}, 1);
         },
         {0, 0, 0.5f},
         0},
        {"cylinder along x",
         [](MeshBuilder& b) {
             b.cylinder({0, 1, 0}, 0, 0.5f, 2, {}, 16);
         },
         {0, 1, 0},
         0},
        {"cylinder along y",
         [](MeshBuilder& b) {
             b.cylinder({0, 1, 0}, 1, 0.5f, 2, {}, 16);
         },
         {0, 1, 0},
         0},
        {"cylinder along z",
         [](MeshBuilder& b) {
             b.cylinder({0, 1, 0}, 2, 0.5f, 2, {}, 16);
         },
         {0, 1, 0},
         0},
        {"cone",
         [](MeshBuilder& b) {
             b.cone({0, 0, 0}, 1, 3, {}, 8);
         },
         {0, 0.5f, 0},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Tri> tris = built(c.make);
        ASSERT_FALSE(tris.empty());
        for (const Tri& t : tris) EXPECT_GT(dot(t.normal(), t.centre() - c.inside), 0);
        const float v = signedVolume(tris);
        EXPECT_GT(v, 0);
        if (c.volume > 0) {
            EXPECT_NEAR(v, c.volume, c.volume * 0.01f);
        }
    }
}

TEST(MeshWinding, SheetsFaceTheWayTheyAreSeen) {
    struct Case {
        const char* name;
        std::function<void(MeshBuilder&)> make;
        Vec3 seenFrom;  // every face points this way; zero: both ways, as many each
    };
    const Case cases[] = {
        {"disc seen from +x", [](MeshBuilder& b) { b.disc({}, 0, 1, {}, 8, 1); }, {1, 0, 0}},
        {"disc seen from -z", [](MeshBuilder& b) { b.disc({}, 2, 1, {}, 8, -1); }, {0, 0, -1}},
        {"disc seen both ways", [](MeshBuilder& b) { b.disc({}, 1, 1, {}, 8, 0); }, {}},
        {"quad",
         [](MeshBuilder& b) {
             b.quad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {}, {0, 0, -1});
         },
         {0, 0, -1}},
        {"quad given the other way round",
         [](MeshBuilder& b) {
             b.quad({0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 0}, {}, {0, 0, -1});
         },
         {0, 0, -1}},
        {"two-sided quad",
         [](MeshBuilder& b) {
             b.twoSidedQuad({0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {});
         },
         {}},
        // Read from in front: left to right along x, upright, so seen from -z (the world is
        // left-handed: looking along +z, +x is to the right).
        {"upright text",
         [](MeshBuilder& b) {
             b.text("BUS 42", {}, {1, 0, 0}, 0.1f, {});
         },
         {0, 0, -1}},
        {"text on a wall facing -x",
         [](MeshBuilder& b) {
             b.text("STOP", {}, {0, 0, -1}, 0.1f, {});
         },
         {-1, 0, 0}},
        {"road paint",
         [](MeshBuilder& b) {
             b.text("BUS", {}, {1, 0, 0}, 0.2f, {}, {0, 0, 1});
         },
         {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<Tri> tris = built(c.make);
        ASSERT_FALSE(tris.empty());
        if (c.seenFrom.sqrLength() > 0) {
            for (const Tri& t : tris) EXPECT_GT(dot(t.normal().normalized(), c.seenFrom), 0.99f);
        } else {
            int up = 0;
            for (const Tri& t : tris) up += dot(t.normal(), tris[0].normal()) > 0 ? 1 : -1;
            EXPECT_EQ(up, 0);
        }
    }
}

enum class Hit { None, Front, Near, Back };

// What the ray from `from` along `dir` meets first, `skip` aside: nothing, a face turned towards
// it (Near within a few centimetres: the ray starts on a surface), or one turned away (the ray
// runs inside something).
Hit firstHit(const std::vector<Tri>& tris, size_t skip, Vec3 from, Vec3 dir) {
    float best = 1e30f;
    Hit hit = Hit::None;
    for (size_t i = 0; i < tris.size(); ++i) {
        if (i == skip) continue;
        const Tri& t = tris[i];
        const Vec3 e1 = t.b - t.a, e2 = t.c - t.a;
        const Vec3 p = cross(dir, e2);
        const float det = dot(e1, p);
        if (std::fabs(det) < 1e-12f) continue;
        const float inv = 1 / det;
        const Vec3 s = from - t.a;
        const float u = dot(s, p) * inv;
        if (u < 0 || u > 1) continue;
        const Vec3 q = cross(s, e1);
        const float v = dot(dir, q) * inv;
        if (v < 0 || u + v > 1) continue;
        const float d = dot(e2, q) * inv;
        if (d > 1e-4f && d < best) {
            best = d;
            hit = dot(t.normal(), dir) >= 0 ? Hit::Back : d < 0.05f ? Hit::Near : Hit::Front;
        }
    }
    return hit;
}

bool sameCorners(const Tri& t, const Tri& u) {
    auto has = [&](Vec3 p) {
        return (p - u.a).sqrLength() < 1e-10f || (p - u.b).sqrLength() < 1e-10f || (p - u.c).sqrLength() < 1e-10f;
    };
    return has(t.a) && has(t.b) && has(t.c);
}

// Faces that can be seen from outside only from behind: the ray off their back gets out, and the
// ray off their front runs inside the mesh (it meets the far side's back first) or straight into
// the surface the face is laid on (a panel over a body, turned against it). Culled, those would be holes. A face put in
// both ways is seen from both sides.
std::vector<size_t> facesTurnedIn(const std::vector<Tri>& tris) {
    std::vector<size_t> out;
    for (size_t i = 0; i < tris.size(); ++i) {
        const Vec3 n = tris[i].normal();
        if (n.sqrLength() < 1e-14f) continue;
        bool twin = false;
        for (size_t j = 0; j < tris.size() && !twin; ++j)
            twin = j != i && dot(tris[j].normal(), n) < 0 && sameCorners(tris[i], tris[j]);
        if (twin) continue;
        // Its middle and three points near its corners: a sheet laid over part of another (a
        // pillar over a window band) hides only some of them.
        const Tri& t = tris[i];
        const Vec3 d = n.normalized();
        const Vec3 points[] = {t.centre(), t.a * 0.8f + (t.b + t.c) * 0.1f, t.b * 0.8f + (t.a + t.c) * 0.1f,
                               t.c * 0.8f + (t.a + t.b) * 0.1f};
        bool in = true;
        for (const Vec3& c : points) {
            const Hit ahead = firstHit(tris, i, c + d * 1e-3f, d);
            in = in && (ahead == Hit::Back || ahead == Hit::Near) && firstHit(tris, i, c - d * 1e-3f, -d) == Hit::None;
        }
        if (in) out.push_back(i);
    }
    return out;
}

TEST(MeshWinding, FacesTurnedInAreFound) {
    // A box with one face flipped: the check below must see it.
    std::vector<Tri> tris = built([](MeshBuilder& b) { b.box({}, {1, 1, 1}, {}); });
    std::swap(tris[4].b, tris[4].c);
    const std::vector<size_t> in = facesTurnedIn(tris);
    ASSERT_EQ(in.size(), 1u);
    EXPECT_EQ(in[0], 4u);
}

class LevelMeshWinding : public test::LevelSceneFixture {};

// Every composed mesh of the day and the night level (the buses, cars, stops, signals, props and
// the city's cells up to a size the check can afford) is one-sided and shows no face turned in.
TEST_F(LevelMeshWinding, NoFaceOfTheLevelIsTurnedIn) {
    for (int scene : {kDayLevelScene, kNightLevelScene}) {
        load(scene, 1);
        size_t meshes = 0;
        std::vector<std::string> bad;
        std::function<void(const GameObject&)> visit = [&](const GameObject& o) {
            for (const auto& comp : o.components()) {
                const auto* m = dynamic_cast<const MeshRenderer*>(comp.get());
                if (!m || m->shape != MeshShape::Custom) continue;
                EXPECT_TRUE(m->oneSided) << o.name();
                // The lit windows are sheets over walls drawn as boxes, in another mesh: alone, a
                // window seen past the next building's windows from behind looks turned in.
                if (m->emissive) continue;
                const std::vector<Tri> tris = trianglesOf(*m);
                if (tris.size() > 1500) continue;
                ++meshes;
                const std::vector<size_t> in = facesTurnedIn(tris);
                if (!in.empty()) {
                    const Tri& t = tris[in[0]];
                    bad.push_back(
                        o.name() + ": " + std::to_string(in.size()) + " of " + std::to_string(tris.size()) +
                        " first at " +
                        ::testing::PrintToString(std::vector<float>{t.centre().x, t.centre().y, t.centre().z}) +
                        " facing " +
                        ::testing::PrintToString(std::vector<float>{
                            t.normal().normalized().x, t.normal().normalized().y, t.normal().normalized().z}));
                }
            }
            for (const GameObject* c : o.children()) visit(*c);
        };
        for (const GameObject* root : world.roots()) visit(*root);
        EXPECT_GT(meshes, 20u);
        EXPECT_TRUE(bad.empty()) << ::testing::PrintToString(bad);
    }
}

}  // namespace
}  // namespace sl
