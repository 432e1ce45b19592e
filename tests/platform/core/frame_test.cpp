// Game time against real time: fixed steps, the time scale, and what each of them drives.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "Recorder.h"

namespace sl::test {
namespace {

// Runs worlds with chosen frame lengths and time scales and compares how far game time, real time,
// fixed steps and routines get. Scaled frame time piles up, a fixed step is taken for each 0.02 s
// of it, and the rest carries over to later frames. A system attached to the world and a recording
// component count the steps separately, so both are held to the same totals.
struct StepCounter : WorldSystem {
    int steps = 0;
    void onFixedStep(World&, float) override { ++steps; }
};

// The awaiter is taken by value and lives in the coroutine, but done is a reference: the caller's
// flag must outlive the wait.
Routine setAfter(WaitAwaiter w, bool& done) {
    co_await w;
    done = true;
}

TEST(WorldFrame, FixedStepsFollowScaledGameTime) {
    const struct {
        const char* what;
        float scale;
        double realDelta;
        int frames;
        int steps;
    } rows[] = {
        {"sixtieths", 1, 1.0 / 60, 6, 5},
        {"sixtieths, ten seconds", 1, 1.0 / 60, 600, 500},
        {"half speed", 0.5f, 1.0 / 60, 600, 250},
        {"double speed", 2, 1.0 / 60, 600, 1000},
        {"paused", 0, 1.0 / 60, 600, 0},
        {"a stall is cut to a third of a second", 1, 5.0, 1, 16},
        // The cut comes after the scale: three times as fast over a slow frame is still a third
        // of a second, not one second (50 steps).
        {"three times over a third of a second", 3, 1.0 / 3, 1, 16},
        {"three times over a stall", 3, 5.0, 1, 16},
        {"a hundred times over sixtieths", 100, 1.0 / 60, 3, 50},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        CallLog log;
        World w;
        StepCounter counter;
        w.addSystem(&counter);
        Recorder* r = addRecorder(w.createObject("R"), log, "r");
        w.runFrame(0);  // starts the component without any game time passing
        w.setTimeScale(row.scale);
        for (int i = 0; i < row.frames; ++i) w.runFrame(row.realDelta);
        EXPECT_EQ(counter.steps, row.steps);
        EXPECT_EQ(r->physicsSteps, row.steps);
        EXPECT_EQ(r->frames, row.frames + 1);
        w.removeSystem(&counter);
    }
}

TEST(WorldFrame, SixtiethSecondFramesStepFiveTimesInSix) {
    World w;
    StepCounter counter;
    w.addSystem(&counter);
    std::vector<int> perFrame;
    for (int i = 0; i < 12; ++i) {
        int before = counter.steps;
        runFrames(w);
        perFrame.push_back(counter.steps - before);
    }
    // Frame 1 saves up 0.0167 s, too little for a step. Frame 2 makes it 0.0333 s: one step,
    // 0.0133 s left. The remainder shrinks by 0.0033 s a frame and is used up at frame 6, so frame
    // 7 has no step.
    EXPECT_EQ(perFrame, (std::vector<int>{0, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1}));
    EXPECT_NEAR(w.time().fixedTime, 10 * Time::kFixedStep, 1e-6);
    w.removeSystem(&counter);
}

// However long the frame and whatever the time scale, one frame runs a bounded number of steps,
// and the time scale a binding may set is bounded.
TEST(WorldFrame, StepsPerFrameStayBoundedAtAnyScaleAndFrameLength) {
    const struct {
        float asked, scale;
        double realDelta;
        float maximumDeltaTime;
    } rows[] = {
        {3, 3, 1.0 / 60, 1.0f / 3},
        {3, 3, 0.5, 1.0f / 3},
        {100000, 100, 1.0 / 60, 1.0f / 3},
        {2147483648.0f, 100, 10.0, 1.0f / 3},
        {std::numeric_limits<float>::infinity(), 100, 1.0 / 60, 1.0f / 3},
        {std::numeric_limits<float>::quiet_NaN(), 0, 1.0 / 60, 1.0f / 3},
        // A longer cut lets the game time through, the steps still stop at the bound.
        {100, 100, 1.0, 10},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("time scale " + std::to_string(row.asked) + ", frames of " + std::to_string(row.realDelta) + " s");
        World w;
        StepCounter counter;
        w.addSystem(&counter);
        w.time().maximumDeltaTime = row.maximumDeltaTime;
        w.setTimeScale(row.asked);
        EXPECT_EQ(w.time().timeScale, row.scale);
        int most = 0;
        for (int i = 0; i < 20; ++i) {
            const int before = counter.steps;
            w.runFrame(row.realDelta);
            most = std::max(most, counter.steps - before);
            EXPECT_LE(w.time().deltaTime, row.maximumDeltaTime + 1e-6f);
        }
        EXPECT_LE(most, Time::kMaxFixedStepsPerFrame);
        if (row.scale > 0) {
            EXPECT_GE(most, 3) << "the game still runs";
        }
        // Under the usual cut the fixed clock keeps within a step of the game clock.
        if (row.maximumDeltaTime <= 1.0f / 3) {
            EXPECT_NEAR(w.time().fixedTime, w.time().gameTime, Time::kFixedStep);
        }
        w.removeSystem(&counter);
    }
    World w;
    w.setTimeScale(100000);
    EXPECT_EQ(w.log().count("warning: time scale 100000 is more than the game runs at; running at 100"), 1u);
}

class WorldTimeScale : public CoreFixture {};

TEST_F(WorldTimeScale, ZeroHoldsGameTimeWhileFramesAndRealTimeGoOn) {
    Recorder* r = rec(world.createObject("R"), "r");
    frame();
    bool gameWait = false, realWait = false, delayed = false;
    r->startRoutine(setAfter(wait(0.5), gameWait));
    r->startRoutine(setAfter(waitReal(0.5), realWait));
    r->invoke("Later", 0.5, [&] { delayed = true; });
    r->frames = 0;
    r->physicsSteps = 0;
    const double gameTime = world.time().gameTime;

    world.setTimeScale(0);
    frame(60);
    EXPECT_EQ(r->frames, 60);
    EXPECT_EQ(r->physicsSteps, 0);
    EXPECT_TRUE(realWait);
    EXPECT_FALSE(gameWait);
    EXPECT_FALSE(delayed);
    EXPECT_TRUE(r->isInvoking("Later"));
    EXPECT_EQ(world.time().gameTime, gameTime);
    EXPECT_EQ(world.time().deltaTime, 0.0f);
    EXPECT_FLOAT_EQ(world.time().unscaledDeltaTime, 1.0f / 60);

    world.setTimeScale(1);
    // The waits began at game time 1/60 s, so 30 frames bring them just to their end. With the
    // first frame, 31/60 s holds 25 whole steps.
    frame(30);
    EXPECT_TRUE(gameWait);
    EXPECT_TRUE(delayed);
    EXPECT_EQ(r->physicsSteps, 25);
}

TEST_F(WorldTimeScale, NegativeScaleMeansPaused) {
    world.setTimeScale(-2);
    EXPECT_EQ(world.time().timeScale, 0.0f);
    frame(10);
    EXPECT_EQ(world.time().gameTime, 0.0);
    EXPECT_NEAR(world.time().realTime, 10.0 / 60, 1e-9);
}

}  // namespace
}  // namespace sl::test

namespace sl::test {
namespace {

struct LeavesInItsFrame : Component {
    void onFrame() override {
        world().destroy(&gameObject());
        world().loadScene(7);
    }
};
struct FrameEnds : WorldSystem {
    int ends = 0;
    void onFrameEnd(World&) override { ++ends; }
};

// A loop that draws puts its render between the frame's two halves: what it draws is the world
// after the late per-frame calls, with this frame's destruction and scene load still to come.
TEST(WorldFrame, UpdateLeavesDestructionAndTheSceneLoadToFinishFrame) {
    SceneRegistry::add(7, "FrameHalves", [](World& w) { w.createObject("loaded"); });
    World w;
    FrameEnds ends;
    w.addSystem(&ends);
    GameObject* o = w.createObject("leaving");
    o->addComponent<LeavesInItsFrame>();
    w.update(1.0 / 60);
    EXPECT_EQ(w.findPath("leaving"), nullptr) << "on its way out";
    EXPECT_EQ(w.roots().size(), 1u) << "but still held until the frame finishes";
    EXPECT_NE(w.activeScene(), 7);
    EXPECT_EQ(ends.ends, 0);
    w.finishFrame();
    EXPECT_EQ(w.activeScene(), 7);
    ASSERT_EQ(w.roots().size(), 1u);
    EXPECT_EQ(w.roots()[0]->name(), "loaded");
    EXPECT_EQ(ends.ends, 1);
    w.removeSystem(&ends);
}

}  // namespace
}  // namespace sl::test
