/*
 * Feeds made-up frame lengths in seconds to FrameRate and checks the rates it gives back: over the
 * whole run, as a one-line report, and over the latest stretch. SlowFrameLog gets milliseconds
 * split into four stages and must return text only for a frame that stands out. The tests read no
 * clock, so the expected numbers can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <regex>

#include "platform/render/FrameRate.h"

using sl::FrameRate;

namespace {

FrameRate withFrames(std::initializer_list<double> seconds) {
    FrameRate r;
    for (double s : seconds) r.add(s);
    return r;
}

}  // namespace

TEST(FrameRate, SummaryTakesMedianSlowTenthAndSlowestFrame) {
    struct Case {
        const char* name;
        FrameRate rate;
        size_t frames;
        double median, p10, min;
    };
    // Ten frames at 100 fps but one at 20: the slowest tenth is that one frame.
    FrameRate spike;
    for (int i = 0; i < 9; ++i) spike.add(0.01);
    spike.add(0.05);
    // Twenty frames, two slow ones: the 90th percentile of the time is the faster of them.
    FrameRate twoSlow;
    for (int i = 0; i < 18; ++i) twoSlow.add(0.01);
    twoSlow.add(0.02);
    twoSlow.add(0.04);
    // The middle times are averaged, not the rates: 0.02 and 0.03 s give 0.025 s, so 40 fps, where
    // averaging 50 and 33.3 fps would give 41.7.
    const Case cases[] = {
        {"none", FrameRate{}, 0, 0, 0, 0},
        {"one", withFrames({0.02}), 1, 50, 50, 50},
        {"even count averages the middle times", withFrames({0.01, 0.03, 0.02, 0.04}), 4, 40, 25, 25},
        {"spike", spike, 10, 100, 20, 20},
        {"two slow", twoSlow, 20, 100, 50, 25},
        {"zero and negative lengths are no frames", withFrames({0, -1, 0.025}), 1, 40, 40, 40},
    };
    for (const Case& c : cases) {
        const sl::FrameRateSummary s = c.rate.summary();
        EXPECT_EQ(s.frames, c.frames) << c.name;
        EXPECT_NEAR(s.median, c.median, 1e-9) << c.name;
        EXPECT_NEAR(s.p10, c.p10, 1e-9) << c.name;
        EXPECT_NEAR(s.min, c.min, 1e-9) << c.name;
        EXPECT_LE(s.min, s.p10) << c.name;
        EXPECT_LE(s.p10, s.median) << c.name;
    }
}

TEST(FrameRate, ReportLineHasTheFixedWordsAndOneDecimal) {
    const FrameRate r = withFrames({1 / 60.0, 1 / 60.0, 1 / 30.0});
    EXPECT_EQ(r.reportLine(), "fps: frames 3 median 60.0 p10 30.0 min 30.0");
    EXPECT_EQ(FrameRate{}.reportLine(), "fps: frames 0 median 0.0 p10 0.0 min 0.0");
    EXPECT_TRUE(std::regex_match(withFrames({0.0123}).reportLine(),
                                 std::regex(R"(fps: frames \d+ median \d+\.\d p10 \d+\.\d min \d+\.\d)")));
}

TEST(FrameRate, RecentRateFollowsTheLastHalfSecond) {
    FrameRate r;
    EXPECT_EQ(r.recent(), 0);
    for (int i = 0; i < 60; ++i) r.add(0.05);  // three seconds at 20 fps
    EXPECT_NEAR(r.recent(), 20, 1e-6);
    for (int i = 0; i < 60; ++i) r.add(0.01);  // then 100 fps for longer than the window
    EXPECT_NEAR(r.recent(), 100, 1e-6);
}

TEST(SlowFrameLog, FramesFarSlowerThanTheRecentOnesOrPastFiftyMsAreSlow) {
    struct Case {
        double ms, median;
        bool slow;
    };
    // The limit is about twice the median but not below about 20 ms, so 19 ms against 5 passes and
    // 21 does not. Past 50 ms a frame is slow even when the median is 40.
    const Case cases[] = {
        {16, 16, false}, {30, 16, false}, {33, 16, true}, {19, 5, false},
        {21, 5, true},   {49, 40, false}, {51, 40, true}, {60, 0, true},
    };
    for (const Case& c : cases) EXPECT_EQ(sl::SlowFrameLog::slow(c.ms, c.median), c.slow) << c.ms << " " << c.median;
    sl::SlowFrameLog log;
    for (int i = 0; i < 30; ++i) EXPECT_EQ(log.add({0, 2, 10, 4}, 5, ""), "");
    // The 31 counts the thirty ordinary frames of 16 ms as well, and the stages add up to 0.5 + 40
    // + 10 + 4 = 54.5 ms.
    const std::string line = log.add({0.5, 40, 10, 4}, 5, "scene load");
    EXPECT_EQ(line,
              "slow frame 31 scene 5: 54.5 ms (median 16.0; input 0.5, update 40.0, draw 10.0, swap 4.0) scene load");
}
