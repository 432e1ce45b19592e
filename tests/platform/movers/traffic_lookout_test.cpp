/*
 * Checks the distances that traffic keeps to, and the speed it may drive for them, against tables
 * of small scenes and a few direct values. In each table one car stands at the origin, a stop line
 * or body is placed about it, and the gap that comes back is compared with one worked out by hand.
 * The answer for nothing in the way is a marker value, so it is compared exactly, while real gaps
 * get a tolerance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/movers/TrafficLookout.h"

namespace sl {
namespace {

constexpr float kNone = TrafficLookout::kNone;

// A 4.5 m car at the origin heading +z, 2 m wide.
Footprint me() { return Footprint::of({0, 0, 0}, {0, 0, 1}, 4.5f, 2); }

TEST(TrafficLookout, StopLinesOfTheCarsOwnLaneAndWayOnly) {
    TrafficLookout look;
    struct Case {
        const char* name;
        Vec3 at, forward;
        float gap;
    };
    // Gaps run from the front bumper, 2.25 m ahead of the centre, so a line at 20 m is 17.75 m
    // away. With the line at 2.0 the bumper is 0.25 m over and the gap is still 0; at 1.0 it is
    // 1.25 m over and the line no longer counts.
    const Case cases[] = {
        {"ahead in the lane", {0, 0, 20}, {0, 0, 1}, 20 - 2.25f},
        {"slightly off the lane centre", {1.5f, 0, 20}, {0, 0, 1}, 20 - 2.25f},
        {"the next lane", {4, 0, 20}, {0, 0, 1}, kNone},
        {"oncoming traffic's line", {0, 0, 20}, {0, 0, -1}, kNone},
        {"cross traffic's line", {0, 0, 20}, {1, 0, 0}, kNone},
        {"beyond the lookout's range", {0, 0, 50}, {0, 0, 1}, kNone},
        {"front on the line", {0, 0, 2.25f}, {0, 0, 1}, 0},
        {"front just over it still stops", {0, 0, 2.0f}, {0, 0, 1}, 0},
        {"front well over it goes on", {0, 0, 1.0f}, {0, 0, 1}, kNone},
        {"behind the car", {0, 0, -10}, {0, 0, 1}, kNone},
    };
    for (const Case& c : cases) {
        const Footprint line = Footprint::of(c.at, c.forward, 0, 4);
        const float gap = look.toStopLine(me(), line.position, line.forward, 4);
        if (c.gap == kNone)
            EXPECT_EQ(gap, kNone) << c.name;
        else
            EXPECT_NEAR(gap, c.gap, 1e-4) << c.name;
    }
}

TEST(TrafficLookout, BodiesInTheCarsPath) {
    TrafficLookout look;
    struct Case {
        const char* name;
        Vec3 at, forward;
        float length;
        float gap;
    };
    // The bus at x = 3 covers x from -3 to 9 and so blocks the lane; its side is 1.3 m nearer than
    // its centre, leaving 11.45 m. At x = 8.5 it begins at 2.5, clear of the car's 1 m half width.
    // The last car overlaps the bumper by 0.5 m, and the gap is 0, not negative.
    const Case cases[] = {
        {"car ahead in the lane", {0, 0, 15}, {0, 0, 1}, 4.5f, 15 - 4.5f},
        {"oncoming car in the lane", {0, 0, 15}, {0, 0, -1}, 4.5f, 15 - 4.5f},
        {"car ahead in the next lane", {4, 0, 15}, {0, 0, 1}, 4.5f, kNone},
        {"bus across the lane", {3, 0, 15}, {1, 0, 0}, 12, 15 - 2.25f - 1.3f},
        {"bus across, clear of the lane", {8.5f, 0, 15}, {1, 0, 0}, 12, kNone},
        {"car behind", {0, 0, -15}, {0, 0, 1}, 4.5f, kNone},
        {"car touching the bumper", {0, 0, 4}, {0, 0, 1}, 4.5f, 0},
    };
    for (const Case& c : cases) {
        const float gap = look.toBody(me(), Footprint::of(c.at, c.forward, c.length, c.length > 5 ? 2.6f : 2));
        if (c.gap == kNone)
            EXPECT_EQ(gap, kNone) << c.name;
        else
            EXPECT_NEAR(gap, c.gap, 1e-4) << c.name;
    }
}

// A right turn: 10 m north from the front bumper, then east.
TrafficLookout::Way rightTurn(float step) {
    TrafficLookout::Way w;
    // The corner need not be a point itself: with a step of 1.5 the points go from z = 11.25
    // straight to x = 0.5 at z = 12.25.
    for (float s = 0; s <= 40; s += step) w.points.push_back(s <= 10 ? Vec3{0, 0, 2.25f + s} : Vec3{s - 10, 0, 12.25f});
    w.fitBounds();
    return w;
}

TEST(TrafficLookout, AlongTheWayRoundABend) {
    const float step = 1.5f, margin = 1.4f;
    const TrafficLookout::Way way = rightTurn(step);
    struct Case {
        const char* name;
        Vec3 at, forward;
        float gap;  // along the way; kNone when not in it
    };
    // The way starts at the bumper, so the car round the bend is 10 m up plus 20 m east less its
    // own 2.25 m half length, 27.75 m. The one beside the bend has its flank at x = -3, outside
    // the 1.4 m margin.
    const Case cases[] = {
        // Straight ahead of the car, but the way turns off before it.
        {"waiting in the lane beyond the turn", {0, 0, 22}, {0, 0, 1}, kNone},
        {"in the road the way turns into", {20, 0, 12.25f}, {1, 0, 0}, 10 + 20 - 2.25f},
        {"on the way before the bend", {0, 0, 9}, {0, 0, 1}, 9 - 2.25f - 2.25f},
        {"beside the bend", {-4, 0, 12.25f}, {0, 0, 1}, kNone},
    };
    for (const Case& c : cases) {
        const float gap = TrafficLookout::alongPath(way, step, Footprint::of(c.at, c.forward, 4.5f, 2), margin);
        if (c.gap == kNone)
            EXPECT_EQ(gap, kNone) << c.name;
        else
            EXPECT_NEAR(gap, c.gap, step) << c.name << ": within a step";
    }
}

TEST(TrafficLookout, BrakingSpeedForTheRoomLeft) {
    EXPECT_EQ(TrafficLookout::speedFor(3, 4, 7), 0);
    EXPECT_EQ(TrafficLookout::speedFor(4, 4, 7), 0);
    // Of 11 m of room 4 are kept free, and braking at 7 over the other 7 m gives the root of 98,
    // about 9.9. Room no greater than the 4 gives 0.
    EXPECT_NEAR(TrafficLookout::speedFor(11, 4, 7), std::sqrt(2 * 7 * 7.0f), 1e-4);
}

}  // namespace
}  // namespace sl
