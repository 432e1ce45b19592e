/*
 * Drives simulated cars through a signalled junction and up behind a parked bus, checking after
 * every frame that no boxes overlap. Cars and the bus are reduced to flat oriented rectangles for
 * that check, and stop lines are judged by how far a car's front bumper is past them. Each test
 * lays out roads, cars and obstacles first, then steps the world frame by frame and counts events,
 * and judges most of the totals at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestTown.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace {

using sl::GameObject;
using sl::Vec3;
using sl::test::TestTown;

// A rectangle on the ground, with length along forward and width across it. Both are full sizes
// and are halved where they are used.
struct Box {
    Vec3 centre, forward;
    float length, width;
};

Box boxOf(const sl::AiCarController& c) {
    const GameObject& o = c.gameObject();
    return {o.position(), o.forward(), c.size.z, c.size.x};
}

// Separating axes of two boxes on the ground.
bool overlap(const Box& a, const Box& b) {
    // Height is removed and the length restored to 1, so a car tilted on a slope still projects at
    // full size.
    auto flat = [](Vec3 v) { return Vec3{v.x, 0, v.z}.normalized(); };
    const Vec3 af = flat(a.forward), bf = flat(b.forward);
    const Vec3 ar = TestTown::rightOf(af), br = TestTown::rightOf(bf);
    const Vec3 d{b.centre.x - a.centre.x, 0, b.centre.z - a.centre.z};
    for (Vec3 axis : {af, ar, bf, br}) {
        // Half of the box's shadow on the axis. For two cars 2 m wide side by side and facing the
        // same way, each reaches 1 m sideways, so centres 3 m apart are clear of each other.
        auto reach = [&](Vec3 f, Vec3 r, const Box& x) {
            return std::fabs(dot(f, axis)) * x.length * 0.5f + std::fabs(dot(r, axis)) * x.width * 0.5f;
        };
        // One axis with a gap proves the boxes apart. Boxes that just touch count as apart too,
        // because of the >=.
        if (std::fabs(dot(d, axis)) >= reach(af, ar, a) + reach(bf, br, b)) return false;
    }
    return true;
}

// The world is declared before the town because members are initialised in that order and the town
// is constructed from a reference to the world.
struct Town {
    sl::World world;
    TestTown town{world};
    Town() { world.addService(std::make_unique<sl::PhysicsWorld>(world)); }
    void frame() { world.runFrame(sl::Time::kFixedStep); }
    int overlappingPairs() const {
        int n = 0;
        for (size_t i = 0; i < town.cars.size(); ++i)
            for (size_t j = i + 1; j < town.cars.size(); ++j) n += overlap(boxOf(*town.cars[i]), boxOf(*town.cars[j]));
        return n;
    }
};

// Where a car's front bumper is relative to a stop line, along the line's direction of travel;
// NaN when the line is not across the car's lane and way.
float frontPast(const sl::AiCarController& car, const sl::SignalStopLine& line) {
    const GameObject& lo = line.gameObject();
    const Vec3 f = lo.forward();
    const Vec3 d = car.gameObject().position() - lo.position();
    // A dot product of 0.7 allows about 45 degrees between the car and the line's direction, which
    // rules out cross traffic and oncoming cars. The second test drops cars more than half the
    // line's width to the side.
    if (dot(car.gameObject().forward(), f) < 0.7f || std::fabs(dot(d, TestTown::rightOf(f))) > line.width * 0.5f)
        return NAN;
    // Negative before the line and zero or more once the bumper reaches it. A 4 m car whose centre
    // is 3 m short gives -3 + 2 = -1.
    return dot(d, f) + car.size.z * 0.5f;
}

// One four-way junction, a straight route through it from each side, and on each a queue of four
// cars with two stragglers well behind.
// Three full signal rotations (3 × 40 s).
TEST(TrafficTown, CarsStopAtRedGoOnGreenAndNeverOverlap) {
    Town t;
    t.town.intersection({0, 0, 0}, 8, 2, 8);
    const std::vector<std::vector<Vec3>> roads = {{{0, 0, -300}, {0, 0, 300}},
                                                  {{-300, 0, 0}, {300, 0, 0}},
                                                  {{0, 0, 300}, {0, 0, -300}},
                                                  {{300, 0, 0}, {-300, 0, 0}}};
    for (const auto& r : roads) {
        sl::WaypointPath* p = t.town.route(r, false);
        for (float along : {160.0f, 140.0f, 120.0f, 100.0f, 40.0f, 20.0f}) t.town.car(p, along);
    }
    const auto& cars = t.town.cars;
    const auto& lines = t.town.lines;
    // One entry per car and line, starting as NaN. Comparisons with NaN are false, so neither the
    // first frame nor a car just coming into a line's lane can count as a crossing.
    std::vector<std::vector<float>> last(cars.size(), std::vector<float>(lines.size(), NAN));
    std::vector<int> greenCrossings(lines.size(), 0), waitsAtLine(lines.size(), 0);
    std::vector<bool> crossed(cars.size(), false);
    int redCrossings = 0, overlaps = 0;

    for (int f = 0; f < 6000; ++f) {
        t.frame();
        overlaps += t.overlappingPairs();
        for (size_t c = 0; c < cars.size(); ++c)
            for (size_t l = 0; l < lines.size(); ++l) {
                const float now = frontPast(*cars[c], *lines[l]);
                const GameObject* head = lines[l]->gameObject().parent();
                // The lamps are told apart by child position, 0 for red and 2 for green, so
                // reordering a signal head's children would break these counts.
                const bool red = head->child(0)->activeSelf(), green = head->child(2)->activeSelf();
                // A crossing is the step from short of the line to on or past it, judged by the
                // lamps as they stand after that frame. With neither red nor green lit, it marks
                // the car as through but adds to neither count.
                if (last[c][l] < 0 && now >= 0) {
                    crossed[c] = true;
                    redCrossings += red;
                    greenCrossings[l] += green;
                }
                // Counts frames, not cars: one car standing still within 2 m of the line on red
                // adds one per frame.
                if (red && now > -2 && now < 0 && cars[c]->currentSpeed() == 0) ++waitsAtLine[l];
                last[c][l] = now;
            }
    }
    EXPECT_EQ(redCrossings, 0);
    EXPECT_EQ(overlaps, 0);
    for (size_t l = 0; l < lines.size(); ++l) {
        // Zero red crossings would also hold if nobody moved, so each approach must show both a
        // crossing on green and a wait on red.
        EXPECT_GT(greenCrossings[l], 0) << "approach " << l;
        EXPECT_GT(waitsAtLine[l], 0) << "approach " << l << ": a car waits at the line on red";
    }
    for (size_t c = 0; c < cars.size(); ++c) EXPECT_TRUE(crossed[c]) << "car " << c << " got through";
}

// The bus stands in the lane of a straight road; three cars come up behind it.
TEST(TrafficTown, CarsWaitBehindTheBusAtRestAndGoOnWhenItLeaves) {
    // The bus stands along the lane, square across it and at a slant, so its near edge lies at a
    // different distance from the cars each time.
    for (float yaw : {0.0f, 90.0f, 30.0f}) {
        Town t;
        sl::WaypointPath* p = t.town.route({{0, 0, -200}, {0, 0, 200}}, false);
        for (float along : {150.0f, 135.0f, 120.0f}) t.town.car(p, along);
        GameObject* bus = t.world.createObject("Bus");
        bus->setTag("Player");
        bus->setPosition({2, 0, 0});
        bus->setEulerAngles({0, yaw, 0});
        sl::Rigidbody::ensureKinematic(*bus);
        bus->addComponent<sl::BoxCollider>()->size = {2.6f, 3, 12};
        // Must match the collider's length and width above. It can be taken once, as the bus does
        // not move during the first 1500 frames.
        const Box busBox{bus->position(), bus->forward(), 12, 2.6f};

        int intoBus = 0;
        for (int f = 0; f < 1500; ++f) {
            t.frame();
            for (auto* c : t.town.cars) intoBus += overlap(boxOf(*c), busBox);
        }
        EXPECT_EQ(intoBus, 0) << "yaw " << yaw;
        EXPECT_EQ(t.overlappingPairs(), 0) << "yaw " << yaw;
        for (auto* c : t.town.cars) {
            EXPECT_EQ(c->currentSpeed(), 0) << "yaw " << yaw;
            EXPECT_LT(c->gameObject().position().z, 0) << "yaw " << yaw;
        }

        // Moves the bus 40 m to the side, clear of the lane. Passing z 20 then means that a car
        // went on beyond the place where the bus had stood.
        bus->setPosition({40, 0, 0});
        for (int f = 0; f < 1500; ++f) t.frame();
        for (auto* c : t.town.cars) EXPECT_GT(c->gameObject().position().z, 20) << "yaw " << yaw << ": went on";
    }
}

}  // namespace
