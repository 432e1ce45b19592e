// AI cars: a lap of a loop route with its corners, the maximum speed and the enabled switch as
// controls, keeping behind the car ahead on the same route, and the holds other code applies.

#include <algorithm>
#include <vector>

#include "MoverFixture.h"
#include "platform/movers/AiCarController.h"

namespace sl::test {
namespace {

class AiCars : public MoverFixture {
protected:
    // The route may be null; the car then has nowhere to go until one is assigned.
    AiCarController* car(WaypointPath* r, Vec3 at, float maxSpeed) {
        GameObject* o = object("car" + std::to_string(++cars_), at);
        auto* c = o->addComponent<AiCarController>();
        c->route = r;
        c->maxSpeed = maxSpeed;
        return c;
    }
    // Front bumper of `back` to the rear bumper of `front`, both facing +x.
    static float bumperGap(const AiCarController* back, const AiCarController* front) {
        // Positions are car centres and size.z is the length, so half of each length comes off the
        // distance. With two cars 4 m long at x = 0 and x = 30 the gap is 26 m.
        return front->gameObject().position().x - back->gameObject().position().x - (back->size.z + front->size.z) / 2;
    }

    int cars_ = 0;
};

// A square with 60 m sides; as a loop the last point joins the first, which makes a lap of 240 m.
const std::vector<Vec3> kBlock = {{0, 0, 0}, {60, 0, 0}, {60, 0, 60}, {0, 0, 60}};

TEST_F(AiCars, DrivesRoundALoopRouteSlowingForEachCorner) {
    WaypointPath* r = route(kBlock, true);
    AiCarController* c = car(r, kBlock[0], 12);
    GameObject& o = c->gameObject();

    std::vector<int> corners;
    float topOnStraights = 0, topAtCorners = 0, worstOffRoute = 0;
    // The six corner visits checked below take five legs, 300 m. At 12 m/s, 75 s would cover 900
    // m, which leaves ample time for braking at the corners.
    for (int i = 0; i < steps(75); ++i) {
        step();
        const Vec3 p = o.position();
        // project() turns a position into a place along the route and pointAt() turns that back
        // into a point, so the distance between the two is how far the car has strayed.
        worstOffRoute = std::max(worstOffRoute, distance(p, r->pointAt(r->project(p))));
        bool nearCorner = false;
        for (int k = 0; k < 4; ++k) {
            if (distance(p, kBlock[size_t(k)]) > 1.5f) continue;
            nearCorner = true;
            // The car spends several frames near a corner; comparing with the last entry records
            // the visit once.
            if (corners.empty() || corners.back() != k) corners.push_back(k);
        }
        // The first second is left out because the car starts from rest on corner 0, and pulling
        // away is not cornering.
        if (nearCorner && i > steps(1)) topAtCorners = std::max(topAtCorners, c->currentSpeed());
        if (!nearCorner) topOnStraights = std::max(topOnStraights, c->currentSpeed());
        if (std::abs(p.z) < 1e-3f && p.x > 25 && p.x < 35 && corners.size() <= 2) {
            // A dot product above 0.999 allows a heading error of about 2.5 degrees.
            EXPECT_GT(dot(o.forward(), Vec3{1, 0, 0}), 0.999f) << "faces along the first leg";
        }
    }

    ASSERT_GE(corners.size(), 6u);
    // The second 0 and 1 show that the car goes on past the end of the list into another lap.
    EXPECT_EQ(std::vector<int>(corners.begin(), corners.begin() + 6), (std::vector<int>{0, 1, 2, 3, 0, 1}));
    EXPECT_NEAR(topOnStraights, 12, 0.01f);
    EXPECT_LE(topAtCorners, c->cornerSpeed + 0.5f);
    EXPECT_LT(worstOffRoute, 0.01f);
}

TEST_F(AiCars, MaxSpeedZeroBrakesToAStandstill) {
    WaypointPath* r = route({{0, 0, 0}, {1000, 0, 0}});
    AiCarController* c = car(r, {0, 0, 0}, 12);
    step(steps(8));
    ASSERT_NEAR(c->currentSpeed(), 12, 0.01f);

    c->maxSpeed = 0;
    // Braking at a constant rate from 12 m/s takes 12 / braking seconds; 0.2 s is added as margin.
    step(steps(12.0f / c->braking + 0.2f));
    EXPECT_EQ(c->currentSpeed(), 0);
    const Vec3 at = c->gameObject().position();
    step(steps(2));
    EXPECT_EQ(c->gameObject().position(), at);
}

TEST_F(AiCars, DisabledControllerDoesNotMoveUntilEnabledWithARoute) {
    WaypointPath* r = route({{0, 0, 0}, {1000, 0, 0}});
    AiCarController* c = car(nullptr, {0, 0, 0}, 12);
    c->setEnabled(false);
    step(steps(1));
    // Giving a disabled car its route must not set it off; it waits for setEnabled(true).
    c->route = r;
    step(steps(2));
    EXPECT_EQ(c->gameObject().position(), (Vec3{0, 0, 0}));
    EXPECT_EQ(c->currentSpeed(), 0);

    c->setEnabled(true);
    step(steps(2));
    EXPECT_GT(c->gameObject().position().x, 3.0f);

    // Disabling stops the car on the spot, unlike maxSpeed = 0, which lets it roll on while it
    // brakes.
    c->setEnabled(false);
    const Vec3 at = c->gameObject().position();
    step(steps(1));
    EXPECT_EQ(c->gameObject().position(), at);
    EXPECT_EQ(c->currentSpeed(), 0);
}

TEST_F(AiCars, KeepsBehindTheCarAheadOnTheSameRoute) {
    WaypointPath* r = route({{0, 0, 0}, {2000, 0, 0}});
    AiCarController* back = car(r, {0, 0, 0}, 12);
    AiCarController* front = car(r, {30, 0, 0}, 4);
    // A car on another route alongside is no car ahead.
    car(route({{0, 0, 5}, {2000, 0, 5}}), {20, 0, 5}, 0);

    // The smallest gap is carried through both phases, so the last check on it also covers the
    // approach at speed.
    float closest = 1e9f;
    for (int i = 0; i < steps(40); ++i) {
        step();
        closest = std::min(closest, bumperGap(back, front));
    }
    EXPECT_NEAR(back->currentSpeed(), 4, 0.2f);
    // While closing in on the slower car the gap may dip to 80 % of the follow distance.
    EXPECT_GE(closest, back->followDistance * 0.8f);

    front->maxSpeed = 0;
    for (int i = 0; i < steps(15); ++i) {
        step();
        closest = std::min(closest, bumperGap(back, front));
    }
    EXPECT_EQ(back->currentSpeed(), 0);
    EXPECT_GT(closest, 0) << "never runs into the car ahead";
    EXPECT_NEAR(bumperGap(back, front), back->followDistance, 1.0f);
}

TEST_F(AiCars, HoldsShortOfAStopLineAndForAPlainHold) {
    WaypointPath* r = route({{0, 0, 0}, {1000, 0, 0}});
    AiCarController* c = car(r, {0, 0, 0}, 10);
    GameObject& o = c->gameObject();
    // The hold point lies 3 m beside the route, so what counts is its place along the route, x =
    // 60. The front bumper, not the centre, has to stop there, at most 1.5 m short.
    c->holdAt({60, 0, 3});
    step(steps(20));
    EXPECT_EQ(c->currentSpeed(), 0);
    const float front = o.position().x + c->size.z / 2;
    EXPECT_LE(front, 60.0f);
    EXPECT_GT(front, 58.5f);
    EXPECT_TRUE(c->held());

    c->releaseHold();
    step(steps(3));
    EXPECT_GT(o.position().x, 62.0f);

    c->holdAt({40, 0, 0});  // already behind the car
    step(steps(1));
    // A hold point behind the car does not brake it, though it remains set until releaseHold().
    EXPECT_GT(c->currentSpeed(), 5);

    // The plain hold has no place attached: the car brakes wherever it is. It is separate from the
    // hold point, so both are cleared afterwards.
    c->setHold(true);
    step(steps(3));
    EXPECT_EQ(c->currentSpeed(), 0);
    c->setHold(false);
    c->releaseHold();
    step(steps(1));
    EXPECT_GT(c->currentSpeed(), 0);
}

}  // namespace
}  // namespace sl::test
