// A figure: a few hundred triangles whatever its look; the walk follows the ground it really
// covers (not the clock, not its flags), it comes back to standing when it stops, riding in
// something that moves is not walking, and "issit" seats it, a pose that holds while paused.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "content/FigureMotion.h"
#include "content/PassengerPrefab.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/services/Services.h"
#include "platform/ui/Camera.h"
#include "platform/visual/MeshRenderer.h"

namespace sl::test {
namespace {

constexpr double kFrame = 1.0 / 60;

class FigureMotionTest : public ::testing::Test {
protected:
    FigureMotionTest() { installServices(world); }

    struct Figure {
        GameObject* root;
        FigureMotion* motion;
        Animator* anim;
    };
    Figure make(GameObject* parent = nullptr) {
        GameObject* f = world.createObject("Figure", parent);
        auto* anim = f->addComponent<Animator>();
        for (const char* flag : {"isidle", "iswalk", "issit", "isstand"}) anim->addParameter(flag);
        FigureLook look;
        buildFigureModel(world, f, look);
        return {f, f->getComponent<FigureMotion>(), anim};
    }
    // Degrees a limb points ahead of straight down (forward positive), in its parent's space.
    static float swing(const ObjRef& limb) {
        const Vec3 d = limb->localRotation() * Vec3{0, -1, 0};
        return std::atan2(d.z, -d.y) * kRad2Deg;
    }
    void frame() { world.runFrame(kFrame); }
    // Moves the figures ahead by the given step every frame.
    void walk(std::initializer_list<std::pair<Figure*, float>> steps, int n) {
        for (int i = 0; i < n; ++i) {
            for (auto [f, step] : steps) f->root->setLocalPosition(f->root->localPosition() + Vec3{0, 0, step});
            frame();
        }
    }

    World world;
};

// Many figures stand at every stop: whatever build, clothes and hair a look draws, a figure stays
// a few hundred triangles in seven meshes, and the looks of a queue differ.
TEST_F(FigureMotionTest, EveryLookIsAFewHundredTrianglesAndLooksDiffer) {
    size_t fewest = SIZE_MAX, most = 0;
    std::set<std::vector<float>> bodies;
    for (int i = 0; i < 40; ++i) {
        GameObject* f = world.createObject("Figure");
        FigureLook look;
        look.shirtHue = 0.13f * float(i);
        look.height = 1.62f + 0.05f * float(i % 5);
        buildFigureModel(world, f, look);
        std::vector<MeshRenderer*> meshes;
        f->getComponentsInChildren(meshes, true);
        EXPECT_EQ(meshes.size(), 8u) << "seven jointed, one whole for afar";
        size_t triangles = 0, whole = 0;
        for (const MeshRenderer* m : meshes)
            (m->gameObject().name() == "Far" ? whole : triangles) += m->vertices.size() / 3;
        EXPECT_LE(whole * 2, triangles) << "the figure from afar is a plainer one";
        EXPECT_GT(whole, 80u);
        fewest = std::min(fewest, triangles);
        most = std::max(most, triangles);
        const MeshRenderer* body = f->find("Model")->find("Body")->getComponent<MeshRenderer>();
        std::vector<float> colours;
        for (const MeshColor& c : body->vertexColors) colours.insert(colours.end(), {c.r, c.g, c.b});
        bodies.insert(colours);
    }
    EXPECT_GT(fewest, 150u);
    EXPECT_LE(most, 300u);
    EXPECT_GE(bodies.size(), 30u) << "few looks repeat";
}

// Far from the camera the figure is drawn whole, in one mesh; near it, or seated, jointed.
TEST_F(FigureMotionTest, FarFromTheCameraItIsOneMeshUnlessSeated) {
    GameObject* eye = world.createObject("Eye");
    eye->addComponent<Camera>();
    Figure f = make();
    auto shown = [&] {
        return std::make_pair(f.motion->body->activeInHierarchy() && f.motion->leftLeg->activeInHierarchy(),
                              f.motion->far->activeInHierarchy());
    };
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(shown(), std::make_pair(true, false));
    eye->setPosition({0, 2, -60});
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(shown(), std::make_pair(false, true));
    f.anim->setBool("issit", true);
    for (int i = 0; i < 40; ++i) frame();
    EXPECT_EQ(shown(), std::make_pair(true, false));
    EXPECT_NEAR(swing(f.motion->leftLeg), 88, 1) << "seated, whatever the distance";
}

TEST_F(FigureMotionTest, TheStrideFollowsTheGroundCoveredAndTheLegsSwingInTurn) {
    Figure slow = make(), fast = make();
    frame();
    // The same 2.4 m, one at walking pace and one at twice that.
    walk({{&slow, 1.6f / 60}}, 90);
    EXPECT_NEAR(slow.motion->speed(), 1.6f, 0.05f);
    walk({{&fast, 3.2f / 60}}, 45);
    EXPECT_NEAR(fast.motion->speed(), 3.2f, 0.1f);
    EXPECT_NEAR(slow.motion->cycle(), fast.motion->cycle(), 0.02f);

    float most = 0, least = 0;
    for (int i = 0; i < 60; ++i) {
        walk({{&slow, 1.6f / 60}}, 1);
        const float l = swing(slow.motion->leftLeg), r = swing(slow.motion->rightLeg);
        EXPECT_NEAR(l, -r, 0.5f) << "the legs swing against each other";
        EXPECT_GE(swing(slow.motion->leftArm) * r, -0.5f) << "each arm swings with the other leg";
        most = std::max(most, l);
        least = std::min(least, l);
    }
    EXPECT_GT(most, 20);
    EXPECT_LT(least, -20);
}

TEST_F(FigureMotionTest, AFigureThatStopsStandsAgainAndOneRidingStandsStill) {
    GameObject* bus = world.createObject("Bus");
    Figure walker = make(), rider = make(bus);
    frame();
    walk({{&walker, 1.6f / 60}}, 40);
    EXPECT_GT(std::fabs(swing(walker.motion->leftLeg)) + std::fabs(swing(walker.motion->rightLeg)), 5);
    // The walker stops; the bus carries its rider along at 10 m/s.
    for (int i = 0; i < 90; ++i) {
        bus->setPosition(bus->position() + Vec3{0, 0, 10.0f / 60});
        frame();
    }
    for (const Figure* f : {&walker, &rider}) {
        EXPECT_LT(f->motion->speed(), 0.05f);
        EXPECT_LT(std::fabs(swing(f->motion->leftLeg)), 3);
        EXPECT_LT(std::fabs(swing(f->motion->rightLeg)), 3);
    }
    // Put somewhere else in one go: no stride out of it.
    const float before = walker.motion->cycle();
    walker.root->setLocalPosition({40, 0, 40});
    frame();
    EXPECT_FLOAT_EQ(walker.motion->cycle(), before);
}

TEST_F(FigureMotionTest, IsSitSeatsTheFigureAndThePoseHoldsWhilePaused) {
    Figure f = make();
    frame();
    const float standing = f.motion->model->localPosition().y;
    f.anim->setBool("issit", true);
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_NEAR(f.motion->seated(), 1, 1e-4f);
    // Thighs ahead, shins down from the knees, and lower by the drop onto the seat.
    EXPECT_NEAR(swing(f.motion->leftLeg), 88, 1);
    EXPECT_NEAR(swing(f.motion->rightLeg), 88, 1);
    EXPECT_NEAR(swing(f.motion->leftLeg) + swing(f.motion->leftShin), 0, 1);
    EXPECT_NEAR(f.motion->model->localPosition().y, standing - f.motion->sitDrop, 1e-3f);

    f.anim->setBool("issit", false);
    world.setTimeScale(0);
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_NEAR(f.motion->seated(), 1, 1e-4f) << "paused: still seated";
    world.setTimeScale(1);
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_NEAR(f.motion->seated(), 0, 1e-4f);
    EXPECT_LT(std::fabs(swing(f.motion->leftLeg)), 3);
}

}  // namespace
}  // namespace sl::test
