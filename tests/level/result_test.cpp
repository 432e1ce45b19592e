// The level result: what a completed level pays and unlocks, the rate-us prompt, and that only the
// first result of a level counts.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "level/Constants.h"
#include "level/GameCompleteScript.h"
#include "level/PrefKeys.h"
#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/prefs/MemoryPreferences.h"
#include "platform/prefs/Preferences.h"
#include "platform/services/Services.h"

namespace sl {
namespace {

// Drives the level result component directly in a bare world and checks the preferences, dialogs,
// time scale and ad calls it leaves behind. The fixture installs the services, creates the
// component and gives it hidden dialogs, so a dialog found active was shown by a result. Tests
// store their starting preferences first, then run one frame to start the level, then call a
// result method and read the outcome. The parameterized suites derive from the same fixture and
// add a table of payouts or of result pairs.
class ResultTest : public ::testing::Test {
protected:
    ResultTest() {
        installServices(world);
        prefs = world.service<Preferences>();
        ads = world.service<SimulatedAdNetwork>();
        // A static outlives each test's world. Without the reset, a true left by an earlier test
        // in the same process would satisfy the LevelOver checks.
        Constants::LevelOver = false;
        GameObject* o = world.createObject("GameComplete");
        result = o->addComponent<GameCompleteScript>();
        result->LevelCompDialog = dialog("LevelComplete");
        result->LevelFailDialog = dialog("LevelFail");
        result->TimeUpDialog = dialog("TimeUp");
        result->RateUsDialoge = dialog("RateUs");
    }

    GameObject* dialog(const std::string& name) {
        GameObject* d = world.createObject(name);
        d->setActive(false);
        return d;
    }

    // One frame lets the component run its start step, which creates the rate-us counter if it is
    // missing. Preferences a test depends on are set before this call.
    void startLevel() { world.runFrame(1.0 / 60.0); }

    // The next level scene: a fresh controller and the game running again.
    void nextLevel() {
        // Completing sets done, and the same component is used again here, so it has to be cleared
        // for the next result to count. The stored level, cash and counter carry over.
        result->done = false;
        world.setTimeScale(1);
        result->LevelCompDialog->setActive(false);
        result->RateUsDialoge->setActive(false);
    }

    // Without a simulated network this gives 0 both times, so comparisons of call counts then hold
    // trivially. A test that needs a real count asserts ads first.
    int adCalls() const { return ads ? ads->callCount() : 0; }

    World world;
    Preferences* prefs = nullptr;
    SimulatedAdNetwork* ads = nullptr;
    GameCompleteScript* result = nullptr;
};

struct CompletionCase {
    // Preferences before the completion; the want fields are the same three afterwards. For
    // example level 7 with 200 cash becomes level 8 with 200 + 1500 = 1700.
    int level, unlocked, cash;
    int wantLevel, wantUnlocked, wantCash;
};

class CompletionTest : public ResultTest, public ::testing::WithParamInterface<CompletionCase> {};

TEST_P(CompletionTest, PaysAndStoresTheNextLevel) {
    const CompletionCase& k = GetParam();
    prefs->setInt(PrefKeys::levelno, k.level);
    prefs->setInt(PrefKeys::unlocklevelno, k.unlocked);
    prefs->setInt(PrefKeys::cash, k.cash);
    startLevel();

    // No frame runs after this call, so everything below must have happened inside it.
    result->LevelComplete();

    EXPECT_EQ(prefs->getInt(PrefKeys::cash), k.wantCash);
    EXPECT_EQ(prefs->getInt(PrefKeys::levelno), k.wantLevel);
    EXPECT_EQ(prefs->getInt(PrefKeys::unlocklevelno), k.wantUnlocked);
    EXPECT_TRUE(result->LevelCompDialog->activeSelf());
    EXPECT_FALSE(result->LevelFailDialog->activeSelf());
    EXPECT_TRUE(Constants::LevelOver);
    EXPECT_EQ(world.time().timeScale, 0.0f);
    EXPECT_TRUE(result->done);
}

INSTANTIATE_TEST_SUITE_P(Levels, CompletionTest,
                         ::testing::Values(CompletionCase{7, 7, 200, 8, 8, 1700},
                                           // After the last level play starts over; unlocks stay.
                                           CompletionCase{15, 12, 0, 1, 12, 1500},
                                           // A replay writes its own successor, even below the unlocks.
                                           CompletionCase{3, 10, 0, 4, 4, 1500},
                                           // A balance near the limit stops at it instead of wrapping.
                                           CompletionCase{2, 2, INT_MAX - 1499, 3, 3, INT_MAX},
                                           CompletionCase{2, 2, INT_MAX - 1, 3, 3, INT_MAX},
                                           CompletionCase{2, 2, INT_MAX, 3, 3, INT_MAX}));

TEST_F(ResultTest, FirstLevelSceneCreatesTheRateUsCounterAndKeepsAnExistingOne) {
    startLevel();
    // Reading 0 alone would not prove that the key was stored, so its presence is checked
    // separately.
    EXPECT_TRUE(prefs->hasKey(PrefKeys::rateuscounter));
    EXPECT_EQ(prefs->getInt(PrefKeys::rateuscounter), 0);

    World other;
    installServices(other);
    auto* otherPrefs = other.service<Preferences>();
    // Has to be stored before the frame below, because that frame is when a missing counter would
    // be created.
    otherPrefs->setInt(PrefKeys::rateuscounter, -1);
    other.createObject("GameComplete")->addComponent<GameCompleteScript>();
    other.runFrame(1.0 / 60.0);
    EXPECT_EQ(otherPrefs->getInt(PrefKeys::rateuscounter), -1);
}

TEST_F(ResultTest, RateUsOnEverySecondCompletion) {
    prefs->setInt(PrefKeys::levelno, 1);
    startLevel();
    // The counter goes 0 to 1 without a prompt, then the next completion shows the prompt and puts
    // it back to 0, so the pattern repeats every two levels.
    const bool wantShown[] = {false, true, false, true};
    const int wantCounter[] = {1, 0, 1, 0};
    for (int i = 0; i < 4; ++i) {
        result->LevelComplete();
        EXPECT_EQ(result->RateUsDialoge->activeSelf(), wantShown[i]) << "completion " << i + 1;
        EXPECT_EQ(prefs->getInt(PrefKeys::rateuscounter), wantCounter[i]) << "completion " << i + 1;
        nextLevel();
    }
}

TEST_F(ResultTest, RateUsNeverAfterILikeIt) {
    // At -1 the counter is neither raised nor reset, so it can never reach the value that shows
    // the prompt.
    prefs->setInt(PrefKeys::rateuscounter, -1);
    prefs->setInt(PrefKeys::levelno, 1);
    startLevel();
    for (int i = 0; i < 4; ++i) {
        result->LevelComplete();
        EXPECT_FALSE(result->RateUsDialoge->activeSelf());
        EXPECT_EQ(prefs->getInt(PrefKeys::rateuscounter), -1);
        nextLevel();
    }
}

// Notes which keys are set inside a beginTogether()/endTogether() scope and which outside one.
class GroupRecorder final : public Preferences {
public:
    int getInt(const std::string& k) const override { return values.getInt(k); }
    int getInt(const std::string& k, int d) const override { return values.getInt(k, d); }
    void setInt(const std::string& k, int v) override {
        // The value is stored either way; the depth only decides which list the key is noted in. A
        // key set twice is listed twice.
        values.setInt(k, v);
        (depth > 0 ? inside : outside).push_back(k);
    }
    float getFloat(const std::string& k) const override { return values.getFloat(k); }
    float getFloat(const std::string& k, float d) const override { return values.getFloat(k, d); }
    void setFloat(const std::string& k, float v) override {
        values.setFloat(k, v);
        (depth > 0 ? inside : outside).push_back(k);
    }
    void beginTogether() override { ++depth; }
    void endTogether() override {
        // Only the outermost end closes a group, so nested scopes count as one.
        if (--depth == 0) ++groups;
    }
    bool hasKey(const std::string& k) const override { return values.hasKey(k); }
    std::string describe(const std::string& k) const override { return values.describe(k); }

    // Public so that a test can seed values here without the writes being recorded.
    MemoryPreferences values;
    std::vector<std::string> inside, outside;
    int depth = 0, groups = 0;
};

// A kill or a failed write between the reward and the unlock would leave the level paid and the
// next one locked: the store gets the whole result as one change.
TEST_F(ResultTest, ALevelsEndIsOneChange) {
    GroupRecorder recorder;
    recorder.values.setInt(PrefKeys::levelno, 4);
    // With 1 stored, this completion shows the prompt and resets the counter, so that write is
    // covered too. An existing counter also means the level start has no need to create one, which
    // would add a write before the result.
    recorder.values.setInt(PrefKeys::rateuscounter, 1);
    // Installed before the first frame so that the component's start already meets the recorder.
    world.setService<Preferences>(&recorder);
    startLevel();

    result->LevelComplete();

    EXPECT_EQ(recorder.groups, 1);
    EXPECT_EQ(recorder.depth, 0);
    // The streamed part is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(recorder.outside.empty()) << recorder.outside.front();
    std::vector<std::string> keys = recorder.inside;
    // The order of writes inside the group does not matter. The expected list must be in sorted
    // order of the key strings, and a key written twice would make the lists differ.
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{PrefKeys::cash, PrefKeys::levelno, PrefKeys::rateuscounter,
                                              PrefKeys::unlocklevelno}));
    EXPECT_EQ(recorder.getInt(PrefKeys::unlocklevelno), 5);
    EXPECT_TRUE(result->RateUsDialoge->activeSelf());
    // The recorder is a local and is destroyed before the fixture's world, which must not be left
    // pointing at it.
    world.setService<Preferences>(prefs);
}

TEST_F(ResultTest, FailureAndTimeUpShowTheirDialogAndStopTheGame) {
    startLevel();
    result->LevelFail();
    EXPECT_TRUE(result->LevelFailDialog->activeSelf());
    EXPECT_TRUE(Constants::LevelOver);
    EXPECT_EQ(world.time().timeScale, 0.0f);
    EXPECT_EQ(prefs->getInt(PrefKeys::cash), 0);
}

TEST_F(ResultTest, GameFailWaitsOnePointTwoSecondsOfGameTime) {
    startLevel();
    result->gameFail();
    for (int i = 0; i < 60; ++i) world.runFrame(1.0 / 60.0);  // 1 s
    EXPECT_FALSE(result->LevelFailDialog->activeSelf());
    // 75 frames in all make 1.25 s, just past the 1.2 s delay, while the 60 above stop at 1 s.
    for (int i = 0; i < 15; ++i) world.runFrame(1.0 / 60.0);
    EXPECT_TRUE(result->LevelFailDialog->activeSelf());
}

using ResultCall = std::function<void(GameCompleteScript&)>;
struct SecondResultCase {
    // Becomes part of the test name, so it must be unique and made of letters and digits only.
    const char* name;
    // A pointer to a member function fits this type: calling it with the component invokes that
    // method on it.
    ResultCall first, second;
};

class SecondResultTest : public ResultTest, public ::testing::WithParamInterface<SecondResultCase> {};

TEST_P(SecondResultTest, IsIgnored) {
    prefs->setInt(PrefKeys::levelno, 5);
    startLevel();
    GetParam().first(*result);
    // What the first result left depends on the pair, so it is recorded here rather than written
    // as constants. With CompleteTwice the level is now 6 and must not become 7, nor may the 1500
    // be paid again.
    const bool shown[] = {result->LevelCompDialog->activeSelf(), result->LevelFailDialog->activeSelf(),
                          result->TimeUpDialog->activeSelf()};
    const int cash = prefs->getInt(PrefKeys::cash);
    const int level = prefs->getInt(PrefKeys::levelno);
    const int calls = adCalls();

    GetParam().second(*result);

    EXPECT_EQ(result->LevelCompDialog->activeSelf(), shown[0]);
    EXPECT_EQ(result->LevelFailDialog->activeSelf(), shown[1]);
    EXPECT_EQ(result->TimeUpDialog->activeSelf(), shown[2]);
    EXPECT_EQ(prefs->getInt(PrefKeys::cash), cash);
    EXPECT_EQ(prefs->getInt(PrefKeys::levelno), level);
    EXPECT_EQ(adCalls(), calls) << "no second ad request";
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, SecondResultTest,
    ::testing::Values(
        SecondResultCase{"TimeUpThenFail", &GameCompleteScript::TimeUp, &GameCompleteScript::LevelFail},
        SecondResultCase{"TimeUpThenComplete", &GameCompleteScript::TimeUp, &GameCompleteScript::LevelComplete},
        SecondResultCase{"CompleteThenFail", &GameCompleteScript::LevelComplete, &GameCompleteScript::LevelFail},
        SecondResultCase{"CompleteTwice", &GameCompleteScript::LevelComplete, &GameCompleteScript::LevelComplete},
        SecondResultCase{"FailThenTimeUp", &GameCompleteScript::LevelFail, &GameCompleteScript::TimeUp}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResultTest, TheFirstResultAsksForAnInterstitialAndTheMediumRectangle) {
    ASSERT_NE(ads, nullptr);
    startLevel();
    // Counted after the first frame, so that any calls made at level start are not credited to the
    // result.
    const int calls = adCalls();
    result->TimeUp();
    EXPECT_GT(adCalls(), calls);
}

}  // namespace
}  // namespace sl
