// What the renderer gathers from the scene tree each frame.

#include <gtest/gtest.h>

#include <functional>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/SceneCollector.h"
#include "platform/ui/Canvas.h"
#include "platform/visual/PointLight.h"
#include "platform/visual/SceneLighting.h"

namespace sl {
namespace {

// One collector serves all the collect() calls of a test, so versions from successive calls can be
// compared as the renderer would compare them from frame to frame.
class SceneCollectorTest : public ::testing::Test {
protected:
    // Defaults to a unit box, for tests where only the mesh's presence matters.
    MeshRenderer* mesh(GameObject* o, MeshShape s = MeshShape::Box, Vec3 size = Vec3::one()) {
        auto* m = o->addComponent<MeshRenderer>();
        m->shape = s;
        m->size = size;
        return m;
    }
    // Starts from an empty list each time, so no item can linger from an earlier call.
    RenderList collect() {
        RenderList l;
        collector.collect(world, l);
        return l;
    }
    World world;
    SceneCollector collector;
};

TEST_F(SceneCollectorTest, WorldMatrixFollowsEveryParentAndTheMeshOffsetAndSize) {
    // Worked through: the child's position plus the mesh offset is (0.5, 1, 1), doubled by the
    // scale to (1, 2, 2), turned 90 degrees about y to (2, 2, -1), and moved by the root to (12,
    // 2, -1).
    GameObject* root = world.createObject("Bus");
    root->setLocalPosition({10, 0, 0});
    root->setLocalEulerAngles({0, 90, 0});
    root->setLocalScale({2, 2, 2});
    GameObject* child = world.createObject("Wheel", root);
    child->setLocalPosition({0, 1, 1});
    auto* m = mesh(child, MeshShape::Cylinder, {1, 0.5f, 1});
    m->offset = {0.5f, 0, 0};
    const RenderList l = collect();
    ASSERT_EQ(l.items.size(), 1u);
    const DrawItem& d = l.items[0];
    // The unit shape's centre lands where the scene graph says the offset point is.
    const Vec3 expect = root->transformPoint(child->localPosition() + m->offset);
    EXPECT_NEAR(d.centre.x, expect.x, 1e-4f);
    EXPECT_NEAR(d.centre.y, expect.y, 1e-4f);
    EXPECT_NEAR(d.centre.z, expect.z, 1e-4f);
    // Checks the scene graph's own answer against the hand-worked figures; otherwise the item and
    // the graph could agree on a wrong point.
    EXPECT_NEAR(expect.x, 12, 1e-4f);
    EXPECT_NEAR(expect.z, -1, 1e-4f);
    // Height 0.5 scaled by 2 along world y.
    EXPECT_NEAR(d.model.transformDirection(Vec3::up()).length(), 1.0f, 1e-4f);
    // A built-in shape is keyed by its enum value alone; size and offset are in the matrix, so
    // cylinders of different sizes can share a key.
    EXPECT_EQ(d.key, MeshKey(MeshShape::Cylinder));
    // The scaled cylinder is 2 across, so a sphere about its centre must reach at least 1 to hold
    // the rim.
    EXPECT_GE(d.radius, 1.0f);
}

TEST_F(SceneCollectorTest, InactiveBranchesDisabledMeshesAndCanvasesDrawNothing) {
    GameObject* shown = world.createObject("Shown");
    mesh(shown);
    GameObject* hiddenParent = world.createObject("Hidden");
    // This object stays active itself; only its parent is switched off, so the collector has to
    // respect the whole branch.
    mesh(world.createObject("UnderHidden", hiddenParent));
    hiddenParent->setActive(false);
    GameObject* off = world.createObject("Off");
    mesh(off)->setEnabled(false);
    GameObject* ui = world.createObject("Canvas");
    ui->addComponent<Canvas>();
    mesh(world.createObject("OnCanvas", ui));
    const RenderList l = collect();
    ASSERT_EQ(l.items.size(), 1u);
    // Compares the object's address, as a count of one would also pass if the wrong mesh had
    // survived.
    EXPECT_EQ(&l.items[0].mesh->gameObject(), shown);
}

TEST_F(SceneCollectorTest, EqualComposedMeshesShareAKeyAndDifferentOnesDoNot) {
    const std::vector<Vec3> tri = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    // Every call builds its own vectors, so A and B can share a key only by content, not by
    // storage.
    auto make = [&](const char* name, std::vector<Vec3> v, MeshColor c) {
        auto* m = mesh(world.createObject(name), MeshShape::Custom);
        m->vertices = std::move(v);
        m->vertexColors = {c, c, c};
        return m;
    };
    make("A", tri, {1, 0, 0, 1});
    make("B", tri, {1, 0, 0, 1});
    make("C", tri, {0, 1, 0, 1});
    // Differs from A in a single coordinate, the second vertex's y of 2 instead of 1.
    make("D", {{0, 0, 0}, {0, 2, 0}, {1, 0, 0}}, {1, 0, 0, 1});
    // One vertex is short of the three a triangle needs, so no item is made and the indices below
    // stay A, B, C, D.
    make("Empty", {{0, 0, 0}}, {1, 0, 0, 1});
    const RenderList l = collect();
    ASSERT_EQ(l.items.size(), 4u) << "a mesh without a whole triangle draws nothing";
    EXPECT_EQ(l.items[0].key, l.items[1].key);
    EXPECT_NE(l.items[0].key, l.items[2].key) << "colours are part of the mesh";
    EXPECT_NE(l.items[0].key, l.items[3].key);
    // Keys made from content lie above Custom's own value, which keeps them apart from the enum
    // values up to it.
    for (const DrawItem& d : l.items) EXPECT_GT(d.key, MeshKey(MeshShape::Custom));
}

TEST_F(SceneCollectorTest, TakesTheFirstLightingAndEveryLivePointLight) {
    // Created before Night, so it is the one expected when a scene holds two lightings.
    auto* day = world.createObject("Day")->addComponent<SceneLighting>();
    world.createObject("Night")->addComponent<SceneLighting>()->night = true;
    GameObject* pole = world.createObject("Pole");
    pole->setLocalPosition({3, 0, 4});
    GameObject* lamp = world.createObject("Lamp", pole);
    // The lamp's height is its own and its x comes from the pole, so the light's position must be
    // the world one, (3, 6, 4).
    lamp->setLocalPosition({0, 6, 0});
    lamp->addComponent<PointLight>()->range = 15;
    world.createObject("Dark")->addComponent<PointLight>()->setEnabled(false);
    const RenderList l = collect();
    EXPECT_EQ(l.lighting, day);
    ASSERT_EQ(l.lights.size(), 1u);
    EXPECT_NEAR(l.lights[0].position.y, 6, 1e-5f);
    EXPECT_NEAR(l.lights[0].position.x, 3, 1e-5f);
    EXPECT_EQ(l.lights[0].range, 15);
}

// The shadow map of the scenery is kept while the still set's version holds; a stale version
// would leave shadows where nothing stands any more.
TEST_F(SceneCollectorTest, MeshesThatNeverMovedAreStillAndAnyChangeToThatSetIsSeen) {
    GameObject* house = world.createObject("House");
    mesh(house);
    GameObject* bus = world.createObject("Bus");
    mesh(bus);
    auto stillOf = [](const RenderList& l, size_t i) { return l.items.at(i).still; };
    RenderList l = collect();
    ASSERT_EQ(l.items.size(), 2u);
    EXPECT_TRUE(stillOf(l, 0) && stillOf(l, 1)) << "new meshes count as scenery until they move";
    // Only equality of versions is tested, here and below; no particular number or direction is
    // relied on.
    uint64_t version = l.stillVersion;
    EXPECT_EQ(collect().stillVersion, version) << "nothing changed";

    // versionChanges is judged against the step just before, not the start, and busStill is the
    // bus's flag after the change.
    struct Step {
        const char* what;
        std::function<void()> change;
        bool versionChanges;
        bool busStill;
    };
    // The steps build on one another, so their order matters. The first move takes the bus out of
    // the still set and changes the version; the second finds it already outside and changes
    // nothing. Planting, hiding, showing or turning something still alters the set each time.
    const Step steps[] = {
        {"the bus drives off",
         [&] {
             bus->setPosition({0, 0, 3});
         },
         true, false},
        {"it keeps driving",
         [&] {
             bus->setPosition({0, 0, 6});
         },
         false, false},
        {"it stops: what once moved stays moving", [] {}, false, false},
        {"a tree is planted", [&] { mesh(world.createObject("Tree")); }, true, false},
        {"the house is hidden", [&] { house->setActive(false); }, true, false},
        {"and shown again", [&] { house->setActive(true); }, true, false},
        {"the house turns",
         [&] {
             house->setLocalEulerAngles({0, 10, 0});
         },
         true, false},
    };
    for (const Step& s : steps) {
        s.change();
        l = collect();
        EXPECT_EQ(l.stillVersion != version, s.versionChanges) << s.what;
        // Carried forward so that the next step is compared with this one.
        version = l.stillVersion;
        // The bus is looked up by its renderer because its index shifts: while the house is
        // hidden, the bus moves from item 1 to item 0.
        for (const DrawItem& d : l.items)
            if (d.mesh == bus->getComponent<MeshRenderer>()) {
                EXPECT_EQ(d.still, s.busStill) << s.what;
            }
    }
}

}  // namespace
}  // namespace sl
