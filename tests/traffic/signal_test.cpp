/*
 * Runs a signal manager on a small intersection and compares its lamps, written as one letter per
 * head, at chosen game times; then checks how checkSignals raises and drops the static
 * StopAtSignal flag from those lamps. Time moves only by frames of 1/60 s, and advanceTo() only
 * goes forward, so sample times must be listed in rising order. A change can fall a frame or so
 * after its nominal second, so most samples sit well inside a step.
 */
#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "traffic/ChowkSignalManager.h"
#include "traffic/checkSignals.h"

namespace {

struct Intersection {
    sl::World world;
    sl::GameObject* root = nullptr;
    ChowkSignalManager* manager = nullptr;

    Intersection(int heads, int type, float green, float yellow, float red) {
        root = world.createObject("Chowk");
        for (int h = 0; h < heads; ++h) {
            sl::GameObject* head = world.createObject("Head" + std::to_string(h), root);
            // All lamps start lit, so a head that the manager never sets shows as '*' in
            // pattern().
            for (const char* lamp : {"Red", "Yellow", "Green"}) world.createObject(lamp, head)->setActive(true);
            world.createObject("StopMarker", head);
        }
        manager = root->addComponent<ChowkSignalManager>();
        manager->signalChowkType = type;
        manager->greenLightDelay = green;
        manager->YellowLightDelay = yellow;
        manager->RedLightDelay = red;
    }
    // One letter per head: R, Y, G for exactly one lit lamp, '*' for anything else.
    std::string pattern() const {
        std::string s;
        for (size_t h = 0; h < root->childCount(); ++h) {
            sl::GameObject* head = root->child(h);
            bool r = head->child(0)->activeSelf(), y = head->child(1)->activeSelf(), g = head->child(2)->activeSelf();
            // The three bools add up as integers, so none lit and several lit both give '*'.
            s += (r + y + g != 1) ? '*' : r ? 'R' : y ? 'Y' : 'G';
        }
        return s;
    }
    // The small tolerance absorbs rounding in the summed frame times, which could otherwise cost
    // one extra frame. A time already passed runs nothing.
    void advanceTo(double gameSeconds) {
        while (world.time().gameTime < gameSeconds - 1e-9) world.runFrame(1.0 / 60);
    }
};

struct Sample {
    double at;
    const char* lamps;
};

TEST(ChowkSignalManager, ThreeWayRotationLasts32sAndLeavesAFourthHeadAlone) {
    Intersection x(4, 3, 10, 2, 6);
    x.world.runFrame(1.0 / 60);
    EXPECT_EQ(x.pattern(), "GRR*");  // step 1 applied on the first frame
    // With delays of 10, 2 and 6 the steps last 10, 2, 6, 2, 10 and 2 s, so changes fall near 10,
    // 12, 18, 20, 30 and 32 s. The samples at 43 and 47 s repeat those at 11 and 15 s one rotation
    // later.
    const Sample samples[] = {{5, "GRR*"},  {11, "YYR*"}, {15, "RGR*"}, {19, "RYY*"}, {25, "RRG*"},
                              {31, "YRY*"}, {33, "GRR*"}, {43, "YYR*"}, {47, "RGR*"}};
    for (auto& s : samples) {
        x.advanceTo(s.at);
        EXPECT_EQ(x.pattern(), s.lamps) << "at " << s.at << " s";
    }
}

TEST(ChowkSignalManager, FourWayRotationLasts40s) {
    // The types 0, -1 and 5 must give the same rotation as 4. Its steps last 10, 2, 6, 2, 10, 2, 6
    // and 2 s, 40 in all.
    for (int type : {4, 0, -1, 5}) {
        Intersection x(4, type, 10, 2, 6);
        const Sample samples[] = {{5, "GRRR"},  {11, "YYRR"}, {15, "RGRR"}, {19, "RYYR"}, {25, "RRGR"},
                                  {31, "RRYY"}, {35, "RRRG"}, {39, "YRRY"}, {41, "GRRR"}, {51, "YYRR"}};
        for (auto& s : samples) {
            x.advanceTo(s.at);
            EXPECT_EQ(x.pattern(), s.lamps) << "type " << type << " at " << s.at << " s";
        }
    }
}

TEST(ChowkSignalManager, TypeChangeWaitsForTheNextRotation) {
    Intersection x(4, 3, 10, 2, 6);
    x.advanceTo(5);
    x.manager->signalChowkType = 4;
    x.advanceTo(31);
    EXPECT_EQ(x.pattern(), "YRY*");  // still the three-way rotation
    x.advanceTo(33);
    // The fourth head going from '*' to R shows that the four-way rotation has begun and taken
    // charge of it.
    EXPECT_EQ(x.pattern(), "GRRR");
    x.advanceTo(43);
    EXPECT_EQ(x.pattern(), "YYRR");
}

TEST(ChowkSignalManager, ZeroDelaysLastOneFrameAndTimeScaleZeroHolds) {
    Intersection x(3, 3, 0, 0, 0);
    std::string seen;
    // Six frames show the six steps of a rotation, and the seventh shows the first step again.
    for (int f = 0; f < 7; ++f) {
        x.world.runFrame(1.0 / 60);
        seen += x.pattern() + " ";
    }
    EXPECT_EQ(seen, "GRR YYR RGR RYY RRG YRY GRR ");

    Intersection held(3, 3, 10, 2, 6);
    held.advanceTo(5);
    // While the scale is 0 game time stands still, so the test runs a fixed number of frames:
    // advanceTo() would never return. The 1200 frames amount to 20 s, twice the green delay, yet
    // the change still comes in its usual place once the scale is back at 1.
    held.world.setTimeScale(0);
    for (int f = 0; f < 1200; ++f) held.world.runFrame(1.0 / 60);
    EXPECT_EQ(held.pattern(), "GRR");
    held.world.setTimeScale(1);
    held.advanceTo(11);
    EXPECT_EQ(held.pattern(), "YYR");
}

struct SignalWatch : ::testing::Test {
    Intersection x{3, 3, 10, 2, 6};
    checkSignals* watcher = nullptr;
    void SetUp() override {
        watcher = x.world.createObject("Car")->addComponent<checkSignals>();
        // Raised on purpose, so that finding it down later proves the watcher's first frame
        // cleared it.
        checkSignals::StopAtSignal = true;
        x.world.runFrame(1.0 / 60);  // first frames: lamps set, flag cleared
    }
    sl::GameObject* head(int i) { return x.root->child(size_t(i)); }
};

TEST_F(SignalWatch, OnlyARedHeadRaisesTheFlag) {
    EXPECT_FALSE(checkSignals::StopAtSignal);
    watcher->CheckSig(head(0));  // green
    EXPECT_FALSE(checkSignals::StopAtSignal);
    EXPECT_EQ(x.world.routineCount(), 1u);  // only the intersection's rotation
    watcher->CheckSig(head(1));             // red
    EXPECT_TRUE(checkSignals::StopAtSignal);
}

TEST_F(SignalWatch, AYellowHeadDoesNothingEither) {
    x.advanceTo(10.1);
    ASSERT_EQ(x.pattern(), "YYR");
    // Trying both starting values shows that a yellow head neither raises the flag nor lowers it,
    // and starts no poll.
    for (bool raised : {false, true}) {
        SCOPED_TRACE(raised);
        checkSignals::StopAtSignal = raised;
        watcher->CheckSig(head(0));
        watcher->CheckSig(head(1));
        EXPECT_EQ(checkSignals::StopAtSignal, raised);
        EXPECT_EQ(x.world.routineCount(), 1u);
    }
}

TEST_F(SignalWatch, FlagFallsAtThePollAfterTheRedGoesOut) {
    x.advanceTo(0.25);
    watcher->CheckSig(head(1));  // polls at 0.75, 1.25, ... 10.25
    x.advanceTo(10.1);           // head 1 turned yellow at 10.02
    EXPECT_EQ(x.pattern(), "YYR");
    EXPECT_TRUE(checkSignals::StopAtSignal) << "falls only at a poll";
    // Just past the poll at 10.25, the first one to find the red lamp of head 1 out.
    x.advanceTo(10.3);
    EXPECT_FALSE(checkSignals::StopAtSignal);
}

TEST_F(SignalWatch, OnePollEndingStopsTheOtherHeadsPoll) {
    watcher->CheckSig(head(1));
    watcher->CheckSig(head(2));
    // Polls come every 0.5 s, so by 10.6 at least one has seen head 1 off red. The single routine
    // left is the intersection's rotation: the poll on head 2 has ended as well, and the flag is
    // down although that head is still red.
    x.advanceTo(10.6);  // head 1 went yellow at 10 s, head 2 stays red until 18 s
    EXPECT_FALSE(checkSignals::StopAtSignal);
    EXPECT_EQ(x.world.routineCount(), 1u);
}

}  // namespace
