/*
 * Drives the level screen's controller through its button handlers, called directly, and through
 * keys set on the input state, which need a frame to be noticed. Results are read from several
 * places at once: which objects are active, the time scale, static flags, stored preferences, log
 * lines and the number of one-shot sounds still playing. Sounds and log lines add up, so tests
 * that expect an exact count within a longer sequence stop the effects channel or clear the log
 * just before the press. Table rows share one controller and run in order, so a row can depend on
 * what the row before it left behind.
 */
#include <functional>
#include <string>
#include <vector>

#include "LevelControllerFixture.h"
#include "ads/AdsManager.h"
#include "level/PrefKeys.h"
#include "level/SceneIndex.h"

namespace sl::test {
namespace {

using LevelButtonsTest = LevelControllerFixture;

// Takes both the controller and the input state so that a direct handler call and a key press fit
// one signature.
struct PauseWay {
    const char* name;
    std::function<void(GameControler&, InputState&)> pause;
};

TEST_F(LevelButtonsTest, EscapeOpensThePauseDialogExactlyAsThePauseButtonDoes) {
    const std::vector<PauseWay> ways = {
        {"pause button", [](GameControler& c, InputState&) { c.PauseButtonClicked(nullptr); }},
        {"Escape", [](GameControler&, InputState& in) { in.setKey("Escape", true); }},
    };
    AdsManager* adsService = AdsManager::instance(world);
    ASSERT_NE(adsService, nullptr);
    // The checks below count the ad service's log lines, so its debug logging is switched on
    // before the first pass.
    adsService->debugLogEnable = true;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // The frame comes first so that work left from the previous pass is done before the sounds
        // and the log are cleared; everything counted afterwards belongs to this pause.
        frame();
        effects->stop();
        world.log().clearMemory();
        way.pause(*ctl, *input);
        // The button acts within the call, but the key is only seen during a frame. Running the
        // frame for both ways lets them share the same checks.
        frame();
        input->setKey("Escape", false);
        EXPECT_TRUE(ctl->pauseDialoge->activeSelf());
        EXPECT_EQ(world.time().timeScale, 0);
        EXPECT_EQ(field(*ctl, "isGamePause"), "True");
        // Exactly one sound and one line of each ad message show that the pause ran once, although
        // a frame has followed it.
        EXPECT_EQ(effects->oneShotsPlaying(), 1u);
        EXPECT_EQ(world.log().count("ShowAppLovin Interstitial At Adsmanager"), 1u);
        EXPECT_EQ(world.log().count("Show Applovin mRecBanner At Adsmanager"), 1u);

        // No frame runs between this call and its checks, so resuming has to take full effect
        // inside the handler.
        ctl->ResumeButtonClicked(nullptr);
        EXPECT_EQ(world.log().count("Hide Applovin mRecBanner At Adsmanager"), 1u);
        EXPECT_FALSE(ctl->pauseDialoge->activeSelf());
        EXPECT_EQ(world.time().timeScale, 1);
        EXPECT_EQ(field(*ctl, "isGamePause"), "False");
    }
}

// Checks two separate conditions in turn: first the level is over but not paused, then it is
// paused but not over.
TEST_F(LevelButtonsTest, EscapeDoesNothingOnceTheLevelIsOverOrWhilePaused) {
    frame();
    Constants::LevelOver = true;
    input->setKey("Escape", true);
    frame();
    EXPECT_FALSE(ctl->pauseDialoge->activeSelf());
    EXPECT_EQ(world.time().timeScale, 1);

    // Cleared again so that the second half depends on the pause alone.
    Constants::LevelOver = false;
    ctl->PauseButtonClicked(nullptr);
    // Pausing makes a sound of its own. Stopping it here means that the final count of 0 can only
    // be kept if Escape adds nothing.
    effects->stop();
    // Escape is still down from the first half. A frame with the key up makes the next one a new
    // press instead of a held key.
    input->setKey("Escape", false);
    frame();
    input->setKey("Escape", true);
    frame();
    EXPECT_EQ(effects->oneShotsPlaying(), 0u);
}

// Lamp state right after each indicator press: the blink routine lights its lamp at once.
// `group` is -1 where it depends on the blink phase at the moment of the press.
struct Lamps {
    // Expected state of the carsignals object: 1 for active, 0 for inactive, and a negative value
    // skips the check.
    int group;
    bool right, left, leftHl, rightHl, hazardHl;
};

// The rows form one sequence. A press while any indicator blinks only switches it off, whichever
// button it was; the next press starts the chosen one. So right during left leaves everything
// dark, and only the second right press lights the right side.
TEST_F(LevelButtonsTest, IndicatorButtonsShareOneToggle) {
    using Press = std::function<void(GameControler&, GameObject*)>;
    const struct {
        const char* name;
        Press press;
        Lamps after;
    } steps[] = {
        {"left", &GameControler::leftSignal, {1, false, true, true, false, false}},
        {"right while left blinks", &GameControler::rightSignal, {1, false, false, false, false, false}},
        {"right again", &GameControler::rightSignal, {1, true, false, false, true, false}},
        {"hazard while right blinks", &GameControler::ParkingSignal, {1, false, false, false, false, false}},
        {"hazard", &GameControler::ParkingSignal, {1, true, true, false, false, true}},
        {"hazard again", &GameControler::ParkingSignal, {-1, false, false, false, false, false}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        // The handlers are member function pointers held in a std::function, so the controller is
        // passed as the first argument.
        s.press(*ctl, nullptr);
        if (s.after.group >= 0) {
            EXPECT_EQ(carsignals->activeSelf(), s.after.group == 1);
        }
        EXPECT_EQ(rightLamps->activeSelf(), s.after.right);
        EXPECT_EQ(leftLamps->activeSelf(), s.after.left);
        EXPECT_EQ(ctl->leftSignalActiveBtn->activeSelf(), s.after.leftHl);
        EXPECT_EQ(ctl->rightSignalActiveBtn->activeSelf(), s.after.rightHl);
        EXPECT_EQ(ctl->parkingSignalActiveBtn->activeSelf(), s.after.hazardHl);
        // A whole blink cycle: whatever was switched off must not light up again.
        const bool dark = !s.after.leftHl && !s.after.rightHl && !s.after.hazardHl;
        // 60 frames of 1/60 s make 1 s, longer than the cycle of 0.3 s lit and 0.5 s dark, so a
        // blink routine that had survived the press would show up here.
        for (int i = 0; i < 60 && dark; ++i) {
            frame();
            ASSERT_FALSE(rightLamps->activeSelf() || leftLamps->activeSelf() ||
                         ctl->leftSignalActiveBtn->activeSelf() || ctl->rightSignalActiveBtn->activeSelf() ||
                         ctl->parkingSignalActiveBtn->activeSelf());
        }
        // 20 frames are about 0.33 s, just past the lit phase. The next press therefore comes
        // while the lamps are dark, and must still be treated as a press on a running indicator.
        if (!dark) frames(20);
    }
}

TEST_F(LevelButtonsTest, BlinkIsThreeTenthsOnFiveTenthsOffInGameTime) {
    frame();
    ctl->leftSignal(nullptr);
    EXPECT_EQ(effects->oneShotsPlaying(), 1u);
    // The running totals are 17, 19, 46, 48, 65 and 67 frames. At 60 frames a second the lamp goes
    // dark around frame 18 (0.3 s), lights again around 48 (0.8 s) and goes dark around 66 (1.1
    // s), so the samples sit close to each switch.
    const struct {
        int frames;
        bool lit;
    } timeline[] = {{17, true}, {2, false}, {27, false}, {2, true}, {17, true}, {2, false}};
    for (const auto& t : timeline) {
        frames(t.frames);
        EXPECT_EQ(leftLamps->activeSelf(), t.lit) << world.time().gameTime;
        EXPECT_EQ(ctl->leftSignalActiveBtn->activeSelf(), t.lit);
    }
    // The lamp has been lit twice and gone dark twice, but there are only two sounds: going dark
    // adds none.
    EXPECT_EQ(effects->oneShotsPlaying(), 2u);
    // Time stops while the lamp is dark. The 120 frames would cover 2 s of running time, enough to
    // light it again, so staying dark shows that the wait counts game time.
    world.setTimeScale(0);
    frames(120);
    EXPECT_FALSE(leftLamps->activeSelf());
}

TEST_F(LevelButtonsTest, DoorButtonRaisesTheToggleOncePerPress) {
    std::vector<bool> raised;
    // The callback writes to raised by reference, so raised is declared first and outlives the
    // subscription.
    Subscription sub = GameControler::door.subscribe([&](bool open) { raised.push_back(open); });
    for (int i = 0; i < 3; ++i) {
        // A press hides the button, so it is shown again before the next one; otherwise the check
        // after the press would prove nothing from the second pass on.
        ctl->busdoorbtn->setActive(true);
        ctl->BusDoor();
        EXPECT_FALSE(ctl->busdoorbtn->activeSelf());
    }
    // The first press raises true and the value then alternates.
    EXPECT_EQ(raised, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(effects->oneShotsPlaying(), 3u);
}

TEST_F(LevelButtonsTest, DoorButtonWithNoListenerStillSoundsAndHides) {
    ctl->BusDoor();
    EXPECT_FALSE(ctl->busdoorbtn->activeSelf());
    EXPECT_EQ(effects->oneShotsPlaying(), 1u);
}

TEST_F(LevelButtonsTest, SpeedUpSetsTheBoundTimeScale) {
    // Both handlers take the scale from their argument, the release included, and it is stored
    // without arithmetic, so exact comparison works.
    for (float speed : {2.0f, 4.5f}) {
        ctl->SpeedUpPassenger(speed);
        EXPECT_EQ(world.time().timeScale, speed);
        ctl->SpeedUpReleased(1.0f);
        EXPECT_EQ(world.time().timeScale, 1.0f);
    }
}

TEST_F(LevelButtonsTest, SteeringModeChoiceSetsFlagsAndControls) {
    using Choice = std::function<void(GameControler&)>;
    const struct {
        const char* name;
        Choice choose;
        // The first two are expected static mode flags. The others say which objects are active:
        // the steering buttons, the wheel, and one of two brake objects, of which tilt mode shows
        // the fake one.
        bool tilt, wheel, buttons, wheelUi, fakeBrake, brake;
    } rows[] = {
        {"tilt", &GameControler::TiltControl, true, false, false, false, true, false},
        {"wheel", &GameControler::SteeringControl, false, true, false, true, false, true},
        {"buttons", &GameControler::ButtonControl, false, false, true, false, false, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        // Puts back what the previous choice changed, so that each row has to start the clock, set
        // the minutes and close the dialog itself. The mode flags are left as they were, which
        // shows that a choice also clears the mode before it.
        Constants::starttime = false;
        timer->min = 0;
        ctl->controldialoge->setActive(true);
        r.choose(*ctl);
        EXPECT_TRUE(Constants::starttime);
        EXPECT_EQ(timer->min, 4);
        EXPECT_EQ(Constants::tiltcontrol, r.tilt);
        EXPECT_EQ(Constants::steercontrol, r.wheel);
        EXPECT_FALSE(ctl->controldialoge->activeSelf());
        EXPECT_EQ(ctl->steercontrols->activeSelf(), r.buttons);
        EXPECT_EQ(ctl->steerWheelUI->activeSelf(), r.wheelUi);
        EXPECT_EQ(ctl->fakeBreak->activeSelf(), r.fakeBrake);
        EXPECT_EQ(ctl->originalBreak->activeSelf(), r.brake);
    }
}

// Outside a pause the same choice sets the minutes to 4. Here the 2 must survive, while the mode
// and the started flag are still set.
TEST_F(LevelButtonsTest, ModeChosenWhilePausedLeavesTheCountdownAlone) {
    ctl->PauseButtonClicked(nullptr);
    timer->min = 2;
    ctl->SteeringControl();
    EXPECT_EQ(timer->min, 2);
    EXPECT_TRUE(Constants::starttime);
    EXPECT_TRUE(Constants::steercontrol);
}

TEST_F(LevelButtonsTest, ObjectiveOkLeadsToTheControlModeDialog) {
    ctl->objectiveok();
    EXPECT_FALSE(ctl->ObjectiveDialoge->activeSelf());
    EXPECT_TRUE(ctl->controldialoge->activeSelf());
    EXPECT_EQ(effects->oneShotsPlaying(), 1u);
}

// The test world has no scenes registered under these indices, so the index a button asks for
// shows up in the loader's warning (or, had the content registered it, as the active scene).
TEST_F(LevelButtonsTest, SceneButtonsRestoreTimeAndLoadTheirScene) {
    using Click = std::function<void(GameControler&, GameObject*)>;
    // Both restart and next level are expected to ask for the scene that is already active.
    const int here = world.activeScene();
    const struct {
        const char* name;
        Click click;
        int scene;
    } rows[] = {
        {"restart", &GameControler::RestartButtonClicked, here},
        {"next level", &GameControler::NextLevelButtonClicked, here},
        {"main menu", &GameControler::MainMenuClicked, kMainMenuScene},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        world.log().clearMemory();
        effects->stop();
        // Starts from stopped time, as after a pause, so that the handler has to restore it.
        world.setTimeScale(0);
        // These handlers shrink the object they are given, so a real one is needed, and a new one
        // per row starts from its own scale.
        GameObject* button = make("button");
        r.click(*ctl, button);
        EXPECT_EQ(button->localScale(), (Vec3{0.8f, 0.8f, 0.8f}));
        EXPECT_EQ(world.time().timeScale, 1);
        EXPECT_EQ(effects->oneShotsPlaying(), 1u);
        // The outcome of the requested load is looked for only after a frame has run.
        frame();
        const std::string warning = "warning: no scene with build index " + std::to_string(r.scene);
        EXPECT_TRUE(world.activeScene() == r.scene || world.log().count(warning) == 1);
    }
}

TEST_F(LevelButtonsTest, RateUsLikeItNeverAsksAgain) {
    ctl->rateUsDialoge->setActive(true);
    ctl->RateUs_IlikeIt();
    EXPECT_FALSE(ctl->rateUsDialoge->activeSelf());
    EXPECT_EQ(prefs->getInt(PrefKeys::rateuscounter), -1);
    // A stored 1 replaces the -1 left by the first answer, so the last check shows that declining
    // for now keeps the counter as it is.
    prefs->setInt(PrefKeys::rateuscounter, 1);
    ctl->rateUsDialoge->setActive(true);
    ctl->RateUs_NotNow();
    EXPECT_FALSE(ctl->rateUsDialoge->activeSelf());
    EXPECT_EQ(prefs->getInt(PrefKeys::rateuscounter), 1);
}

}  // namespace
}  // namespace sl::test
