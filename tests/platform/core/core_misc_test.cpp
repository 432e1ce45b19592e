// Random numbers, re-parenting, and the world placement kept between moves.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Recorder.h"
#include "platform/core/Random.h"

namespace sl::test {
namespace {

// Checks seeded random draws at the edges of their ranges, then how objects keep their place in
// the world. The transform tests build small trees in the fixture's world, change a parent or an
// ancestor, and read the world placement back. World values may be kept between reads, so the
// tests read before a change as well as after it. The last test uses movement stamps, where
// closing an epoch separates moves already reported from those still to come.
TEST(CoreRandom, IntegerRangeExcludesItsEndAndAnEmptyRangeGivesItsStart) {
    Random rnd(7);
    // Equal ends, reversed ends, zero, and the widest reversed pair, whose difference does not fit
    // in an int.
    const struct { int min, maxExclusive; } empty[] = {{5, 5}, {5, 3}, {0, 0}, {INT_MAX, INT_MIN}};
    for (const auto& e : empty) EXPECT_EQ(rnd.range(e.min, e.maxExclusive), e.min);

    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = rnd.range(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    // The end is excluded, so the values are -3 to 2. With 2000 draws a missing value would be
    // extremely unlikely, and the fixed seed repeats the same draws on each run.
    EXPECT_EQ(seen.size(), 6u);
    for (int i = 0; i < 2000; ++i) {
        // The width of this range is above INT_MAX, so the draw must not work it out in a plain
        // int.
        ASSERT_LT(rnd.range(INT_MIN, INT_MAX), INT_MAX);
        ASSERT_EQ(rnd.range(41, 42), 41);
        float f = rnd.range(2.0f, 4.0f);
        ASSERT_GE(f, 2.0f);
        // Unlike the integer form, the float form may return its upper end.
        ASSERT_LE(f, 4.0f);
    }
}

TEST(CoreRandom, SameSeedSameDraws) {
    Random a(99), b(99), c(100);
    std::vector<int> da, db, dc;
    for (int i = 0; i < 20; ++i) {
        da.push_back(a.range(0, 1000));
        db.push_back(b.range(0, 1000));
        dc.push_back(c.range(0, 1000));
    }
    EXPECT_EQ(da, db);
    EXPECT_NE(da, dc);
    a.seed(5);
    b.seed(5);
    EXPECT_EQ(a.value(), b.value());
}

// Placements pass through rotations and scales in floating point, so each axis may be off by a
// little.
void expectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class CoreTransform : public CoreFixture {};

TEST_F(CoreTransform, ReparentKeepsWorldPlacementUnlessAskedNotTo) {
    GameObject* stop = world.createObject("Stop");
    stop->setLocalPosition({10, 0, -4});
    stop->setLocalEulerAngles({0, 90, 0});
    stop->setLocalScale({2, 2, 2});
    GameObject* sign = world.createObject("Sign");
    sign->setLocalPosition({1, 2, 3});
    sign->setLocalEulerAngles({0, 45, 0});
    const Vec3 fwd = sign->forward();

    sign->setParent(stop);
    EXPECT_EQ(sign->parent(), stop);
    EXPECT_EQ(stop->child(0), sign);
    // A parented object leaves the list of roots, so only the stop remains.
    EXPECT_EQ(world.roots().size(), 1u);
    expectNear(sign->position(), {1, 2, 3});
    expectNear(sign->forward(), fwd);
    expectNear(sign->lossyScale(), {1, 1, 1});
    // To stay at world scale 1 under a parent scaled by 2, the local scale must become 1 / 2 =
    // 0.5.
    expectNear(sign->localScale(), {0.5f, 0.5f, 0.5f});
    expectNear(stop->transformPoint(sign->localPosition()), {1, 2, 3});

    sign->setParent(nullptr);
    expectNear(sign->position(), {1, 2, 3});
    expectNear(sign->localScale(), {1, 1, 1});

    // Without keeping placement the local values carry over and the world ones follow the parent.
    sign->setLocalPosition({1, 0, 0});
    sign->setParent(stop, false);
    expectNear(sign->localPosition(), {1, 0, 0});
    expectNear(sign->position(), stop->transformPoint({1, 0, 0}));
    EXPECT_EQ(sign->path(), "/Stop/Sign");

    // A parent cannot go under its own child.
    stop->setParent(sign);
    // Both links are checked, because the refused call must leave the tree as it was and not half
    // changed.
    EXPECT_EQ(stop->parent(), nullptr);
    EXPECT_EQ(sign->parent(), stop);
}

TEST_F(CoreTransform, ReparentUnderAnInactiveParentDeactivates) {
    GameObject* shelf = world.createObject("Shelf");
    shelf->setActive(false);
    GameObject* box = world.createObject("Box");
    rec(box, "box");
    // Drops the lines written while the recorder was added, so only those caused by re-parenting
    // are compared.
    take();
    box->setParent(shelf);
    EXPECT_FALSE(box->activeInHierarchy());
    // The object's own flag is untouched; only the inactive parent switches it off, so leaving
    // that parent brings it back.
    EXPECT_TRUE(box->activeSelf());
    box->setParent(nullptr);
    EXPECT_TRUE(box->activeInHierarchy());
    EXPECT_EQ(take(), (Lines{"box.onDisable", "box.onEnable"}));
}

TEST_F(CoreTransform, WorldPlacementFollowsEveryMoveAboveItWhileItIsKeptBetweenReads) {
    GameObject* bus = world.createObject("Bus");
    GameObject* seat = world.createObject("Seat", bus);
    GameObject* rider = world.createObject("Rider", seat);
    GameObject* depot = world.createObject("Depot");
    depot->setPosition({100, 0, 0});
    seat->setLocalPosition({0, 1, 2});
    rider->setLocalPosition({0, 0.5f, 0});
    // The seat's height of 1 plus the rider's 0.5 gives 1.5, and the seat's z of 2 carries over.
    expectNear(rider->position(), {0, 1.5f, 2});

    // The moves add up, so each expected place depends on the rows before it and the order
    // matters. After the half turn the seat's z of 2 points to -2. Scaling the bus by 2 doubles
    // the offset (0, 2.5, -2) to (0, 5, -4), which added to the bus at x 10 gives (10, 5, -4).
    const struct {
        const char* what;
        std::function<void()> move;
        Vec3 riderAt;
    } moves[] = {
        {"the bus drives on",
         [&] {
             bus->setPosition({10, 0, 0});
         },
         {10, 1.5f, 2}},
        {"the bus turns round",
         [&] {
             bus->setEulerAngles({0, 180, 0});
         },
         {10, 1.5f, -2}},
        {"the seat is raised",
         [&] {
             seat->setLocalPosition({0, 2, 2});
         },
         {10, 2.5f, -2}},
        {"the bus is scaled",
         [&] {
             bus->setLocalScale({2, 2, 2});
         },
         {10, 5, -4}},
        {"the rider gets off at the depot", [&] { rider->setParent(depot, false); }, {100, 0.5f, 0}},
        {"the depot moves",
         [&] {
             depot->translate({0, 0, 7});
         },
         {100, 0.5f, 7}},
    };
    for (const auto& m : moves) {
        SCOPED_TRACE(m.what);
        // Read only for its effect: it makes sure a world placement is already kept, which the
        // move must then make stale.
        rider->rotation();
        m.move();
        expectNear(rider->position(), m.riderAt);
        // The rider has no rotation of its own, so it must face exactly as its parent does.
        expectNear(rider->forward(), rider->parent()->rotation() * Vec3::forward());
    }
}

TEST_F(CoreTransform, MovesAreStampedOnTheObjectAndEverythingBelowItOnly) {
    GameObject* bus = world.createObject("Bus");
    GameObject* seat = world.createObject("Seat", bus);
    GameObject* stop = world.createObject("Stop");
    GameObject* sign = world.createObject("Sign", stop);
    uint64_t seen = world.closeTransformEpoch();
    // Reports what moved since the last call and then starts a new period. Names come out in the
    // order of the list below, not in the order of the moves.
    auto movedSince = [&] {
        std::vector<std::string> out;
        for (GameObject* o : {bus, seat, stop, sign})
            if (o->movedStamp() > seen) out.push_back(o->name());
        // Must follow the loop. Closing first would raise seen past the moves about to be looked
        // for.
        seen = world.closeTransformEpoch();
        return out;
    };
    EXPECT_EQ(movedSince(), (std::vector<std::string>{}));
    bus->setPosition({1, 0, 0});
    bus->setPosition({2, 0, 0});
    // Two moves in one period are reported once, and the seat is included because its world
    // placement changed with the bus.
    EXPECT_EQ(movedSince(), (std::vector<std::string>{"Bus", "Seat"}));
    sign->setLocalScale({2, 2, 2});
    EXPECT_EQ(movedSince(), (std::vector<std::string>{"Sign"}));
    bus->setPosition({3, 0, 0});
    sign->setParent(seat);
    // The sign counts as moved through its new parent, while the stop it left does not.
    EXPECT_EQ(movedSince(), (std::vector<std::string>{"Bus", "Seat", "Sign"}));
    bus->setActive(false);
    world.createObject("Newcomer", stop);
    // Switching an object off or giving it a new child moves nothing that existed before.
    EXPECT_EQ(movedSince(), (std::vector<std::string>{}));
}

}  // namespace
}  // namespace sl::test
