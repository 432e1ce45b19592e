// The level countdown: idle until a steering mode is picked, 4:59 shown as 58-second minutes, and
// time-up in the frame the last second runs out.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "driving/GameControler.h"
#include "level/Constants.h"
#include "level/GameCompleteScript.h"
#include "level/PrefKeys.h"
#include "level/TimeerScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/prefs/Preferences.h"
#include "platform/services/Services.h"
#include "platform/ui/Text.h"
#include "support/LevelFixture.h"

namespace sl {
namespace {

// One frame of game time at time scale 1.
constexpr double kFrame = 1.0 / 60.0;

// Runs the countdown in a bare world with just the label, the controls and the result controller
// it reports to. No steering mode is picked yet when a test begins.
class TimerTest : public ::testing::Test {
protected:
    TimerTest() {
        installServices(world);
        // Static, and left true by tests that started the clock.
        Constants::starttime = false;
        result = world.createObject("GameComplete")->addComponent<GameCompleteScript>();
        result->TimeUpDialog = world.createObject("TimeUp");
        result->TimeUpDialog->setActive(false);
        controls = world.createObject("Controls");
        GameObject* label = world.createObject("Time");
        text = label->addComponent<Text>("04 : 59");
        timer = world.createObject("Timer")->addComponent<TimeerScript>();
        timer->time = label;
        timer->gamecond = result;
        timer->controls = controls;
        // The components get their first frame while the clock stands, so start-up work cannot
        // overwrite the values a test sets later.
        world.runFrame(kFrame);
    }

    // What a steering-mode choice does to the timer.
    void pickMode() {
        // settime() loads 4 minutes and 59 seconds; the flag alone lets the clock run.
        timer->settime();
        Constants::starttime = true;
    }

    // Leaves `secondsAfterNextFrame` on the clock once the next frame has run.
    void setClock(int min, float secondsAfterNextFrame) {
        timer->min = min;
        // The next frame takes its own length off first, so that much is added: for 7.6 the clock
        // is set to about 7.617 and reads 7.6 when the text is written. This holds only for a
        // kFrame frame at time scale 1.
        timer->sec = secondsAfterNextFrame + float(kFrame);
    }

    bool timedOut() const { return result->TimeUpDialog->activeSelf(); }

    World world;
    GameCompleteScript* result = nullptr;
    TimeerScript* timer = nullptr;
    GameObject* controls = nullptr;
    Text* text = nullptr;
};

TEST_F(TimerTest, NoTimePassesBeforeASteeringModeIsPicked) {
    timer->settime();
    // Ten seconds of frames with the allowance loaded but the start flag still false.
    for (int i = 0; i < 600; ++i) world.runFrame(kFrame);
    EXPECT_EQ(timer->min, 4);
    EXPECT_EQ(timer->sec, 59.0f);
    EXPECT_EQ(text->text, "04 : 59");
}

// The clock reading after the frame and the text it should produce.
struct ShownCase {
    int min;
    float sec;
    const char* want;
};

TEST_F(TimerTest, ShowsMinutesAndWholeSeconds) {
    // Seconds are cut, not rounded, and padded to two digits: 7.6 shows as 07 and 58.9 as 58.
    const ShownCase cases[] = {
        {3, 7.6f, "03 : 07"},
        {3, 10.2f, "03 : 10"},
        {4, 58.9f, "04 : 58"},
        {0, 9.99f, "00 : 09"},
        // Below one second the minute rolls over and the next frame shows 59.
        {2, 0.5f, "01 : 59"},
    };
    Constants::starttime = true;
    for (const ShownCase& k : cases) {
        setClock(k.min, k.sec);
        // One frame per case is enough, as each case loads the clock afresh on the same timer.
        world.runFrame(kFrame);
        EXPECT_EQ(text->text, k.want) << k.min << ":" << k.sec;
    }
    EXPECT_FALSE(timedOut());
}

// A minute runs from 59 down to below 1, which takes 58 seconds. Minutes 4, 3, 2, 1 and 0 make
// five of them: 5 * 58 = 290.
TEST_F(TimerTest, TheAllowanceLasts290SecondsOfGameTime) {
    pickMode();
    const double start = world.time().gameTime;
    int frames = 0;
    // The limit only guards against an endless loop: 290 s are 17400 frames, and 20000 are about
    // 333 s.
    while (!timedOut() && frames < 20000) {
        world.runFrame(kFrame);
        ++frames;
    }
    ASSERT_TRUE(timedOut());
    // Five 58-second minutes, each ending in the first frame below one second.
    const double lasted = world.time().gameTime - start;
    EXPECT_GE(lasted, 290.0);
    // Each minute can overrun by up to one frame, and the overrun is dropped when the seconds are
    // loaded again, so five frames may add up. The last term allows for rounding.
    EXPECT_LE(lasted, 290.0 + 5 * kFrame + 1e-6);
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_EQ(text->text, "00 : 00");
}

TEST_F(TimerTest, EndsInTheFrameTheLastSecondDropsBelowOne) {
    Constants::starttime = true;
    // Half a frame above one second keeps both frames off the boundary: the first ends just above
    // 1 and shows 01, the second just below 1 and ends the level. An exact 1.0 would depend on
    // rounding.
    setClock(0, 1.0f + 0.5f * float(kFrame));
    world.runFrame(kFrame);
    EXPECT_EQ(text->text, "00 : 01");
    EXPECT_FALSE(timedOut());
    EXPECT_TRUE(controls->activeSelf());

    world.runFrame(kFrame);
    EXPECT_EQ(text->text, "00 : 00");
    EXPECT_TRUE(timedOut());
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_EQ(world.time().timeScale, 0.0f);

    // The stopped clock must neither run below zero nor roll over to another minute.
    for (int i = 0; i < 30; ++i) world.runFrame(kFrame);
    EXPECT_EQ(text->text, "00 : 00");
}

TEST_F(TimerTest, FollowsTheTimeScale) {
    pickMode();
    world.setTimeScale(0);
    for (int i = 0; i < 120; ++i) world.runFrame(kFrame);
    // Exact equality is meant: at time scale 0 a frame takes nothing off.
    EXPECT_EQ(timer->sec, 59.0f);
    world.setTimeScale(2);
    for (int i = 0; i < 60; ++i) world.runFrame(kFrame);
    // Sixty frames at double speed are two seconds of game time, so 59 goes to 57.
    EXPECT_NEAR(timer->sec, 57.0f, 0.01f);
}

TEST_F(TimerTest, ALongStallStillEndsTheLastMinute) {
    Constants::starttime = true;
    // Raised so that the one-second frame is not cut short. At time scale 4 it takes 4 s off a
    // clock of about 1.5 s, which drives the seconds well below zero in one step.
    world.time().maximumDeltaTime = 10;
    world.setTimeScale(4);
    setClock(0, 1.5f);
    world.runFrame(1.0);
    EXPECT_TRUE(timedOut());
    // The text must show zero, not the negative remainder.
    EXPECT_EQ(text->text, "00 : 00");
}

// The countdown driven by the level's own pause and control-mode buttons.
class LevelCountdown : public test::LevelFixture {
protected:
    void SetUp() override {
        prefs->setInt(PrefKeys::levelno, 1);
        start();
    }
};

TEST_F(LevelCountdown, AModePickedWhilePausedKeepsTheClockWhereItWas) {
    const struct {
        const char* name;
        std::function<void(GameControler&)> choose;
    } choices[] = {{"tilt", &GameControler::TiltControl},
                   {"wheel", &GameControler::SteeringControl},
                   {"buttons", &GameControler::ButtonControl}};
    controller->objectiveok();
    controller->ButtonControl();
    // Fifty frames of the fixture take one second, as the check in the loop shows, so 500 take
    // about 10 s and leave roughly 49. That is far enough from 59 for a reload to be noticed.
    frames(500);
    ASSERT_EQ(timer->min, 4);
    ASSERT_LT(timer->sec, 50.0f);
    for (const auto& c : choices) {
        SCOPED_TRACE(c.name);
        // Read again in each round, because the previous round let one second pass after resuming.
        const int min = timer->min;
        const float sec = timer->sec;
        const std::string shown = timeText->text;
        controller->PauseButtonClicked(nullptr);
        controlDialog->setActive(true);
        c.choose(*controller);
        // Frames pass while paused, so the exact comparisons below rule out both a reload and a
        // running clock.
        frames(10);
        EXPECT_EQ(timer->min, min);
        EXPECT_EQ(timer->sec, sec);
        EXPECT_EQ(timeText->text, shown);
        // The choice made during the pause must leave the countdown started, or it would stand
        // still after resuming.
        EXPECT_TRUE(Constants::starttime);
        controller->ResumeButtonClicked(nullptr);
        frames(50);
        EXPECT_EQ(timer->min, min);
        EXPECT_NEAR(timer->sec, sec - 1.0f, 1e-3f);
    }
    // Not paused, a choice loads the whole allowance again.
    controller->SteeringControl();
    // About 46 seconds were left after the three rounds, so 59 can only come from a fresh load.
    EXPECT_EQ(timer->min, 4);
    EXPECT_EQ(timer->sec, 59.0f);
}

// Nothing had been loaded yet, so there is nothing to keep: the level must not time out at once.
TEST_F(LevelCountdown, AFirstPickWhilePausedStillGivesTheWholeAllowance) {
    // The pause comes before any mode has been picked, unlike in the test above, where a mode was
    // already running.
    controller->PauseButtonClicked(nullptr);
    controller->objectiveok();
    controller->TiltControl();
    controller->ResumeButtonClicked(nullptr);
    frame();
    EXPECT_FALSE(timeUpDialog->activeSelf());
    EXPECT_EQ(timer->min, 4);
    EXPECT_NEAR(timer->sec, 59.0f - float(kFrame), 1e-4f);
    // One frame below 59 already shows as 58, because the fraction is cut.
    EXPECT_EQ(timeText->text, "04 : 58");
}

}  // namespace
}  // namespace sl
