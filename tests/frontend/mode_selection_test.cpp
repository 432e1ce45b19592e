// Mode selection: the loading bar's 32-bit steps, two chains at once, and the way back.

#include <vector>

#include "FrontendFixture.h"
#include "frontend/ModeSelection.h"
#include "platform/ui/Image.h"

namespace sl::test {
namespace {

// Every scene that actually loads, in order.
class LoadRecorder : public WorldSystem {
public:
    std::vector<int> loaded;
    void onSceneLoaded(World&, int index) override { loaded.push_back(index); }
};

// The recorder joins the world in the constructor and leaves it in the destructor body, which runs
// before loads is destroyed, so the world is not left with a dangling system.
class ModeSelectionTest : public FrontendFixture {
protected:
    ModeSelectionTest() { world.addSystem(&loads); }
    ~ModeSelectionTest() override { world.removeSystem(&loads); }

    // Sets mode, which is null until then, so it must run before fill(). Clearing the list
    // afterwards leaves just the scenes loaded by the test's own actions.
    ModeSelection& open() {
        load(kModeSelectionScene);
        loads.loaded.clear();
        mode = &the<ModeSelection>();
        return *mode;
    }
    float fill() const { return mode->loadingbar->fillAmount(); }

    LoadRecorder loads;
    ModeSelection* mode = nullptr;
};

TEST_F(ModeSelectionTest, AHundredAndOneStepsFillTheBarAndTheNextWaitLoads) {
    struct Case {
        const char* op;
        int wantScene;
    };
    for (Case k : {Case{"DayMode", 5}, Case{"NightMode", 6}}) {
        SCOPED_TRACE(k.op);
        open();
        frame();
        ASSERT_EQ(fill(), 0.0f);
        click(k.op);
        EXPECT_TRUE(mode->loading->activeSelf());
        const double chosenAt = world.time().gameTime;

        int additions = 0;
        float last = fill();
        // The limit of 10 game seconds ends the loop if the chain never loads a scene.
        while (world.activeScene() == kModeSelectionScene && world.time().gameTime - chosenAt < 10) {
            frame();
            // Once the scene has changed, mode refers to the scene that was left, so fill() must
            // not be read again.
            if (world.activeScene() != kModeSelectionScene) break;
            if (fill() != last) {
                ++additions;
                if (additions == 100) {
                    EXPECT_LT(fill(), 1.0f) << "a hundred 32-bit steps stay below 1";
                }
                last = fill();
            }
        }
        EXPECT_EQ(additions, 101);
        EXPECT_EQ(last, 1.0f);
        EXPECT_EQ(loads.loaded, std::vector<int>{k.wantScene});
        // That makes 102 waits of 0.02 s, one before each of the 101 steps and one that finds the
        // bar full: 102 * 0.02 = 2.04 s. It is a lower bound because waits end on frame
        // boundaries.
        EXPECT_GE(world.time().gameTime - chosenAt, 2.04 - 1e-6);
    }
}

TEST_F(ModeSelectionTest, ABarThatStartsFullLoadsAfterOneWait) {
    open();
    frame();
    mode->loadingbar->setFillAmount(1);
    mode->DayMode();
    frame();
    EXPECT_EQ(world.activeScene(), kModeSelectionScene) << "the first wait is 0.02 s, longer than a frame";
    frame();
    EXPECT_EQ(loads.loaded, std::vector<int>{5});
}

TEST_F(ModeSelectionTest, DayThenNightFillsTwiceAsFastAndOneChainLoads) {
    open();
    frame();
    mode->DayMode();
    frames(60);
    const float alone = fill();
    mode->NightMode();
    frames(60);
    const float together = fill() - alone;
    // Waits and frames do not line up, so the tolerance leaves room for about two steps of a
    // hundredth.
    EXPECT_NEAR(together, 2 * alone, 0.025f);

    runFor(5);
    ASSERT_EQ(loads.loaded.size(), 1u) << "the chain that sees the full bar stops the other";
    EXPECT_TRUE(loads.loaded[0] == 5 || loads.loaded[0] == 6);
}

TEST_F(ModeSelectionTest, BackKeyDuringLoadingGoesBackToLevelSelection) {
    open();
    frame();
    click("DayMode");
    frames(30);
    ASSERT_GT(fill(), 0.0f);
    tapKey("Escape");
    // Three seconds outlast the 2.04 s fill, so a loading chain that survived the key would add
    // scene 5 to the list.
    runFor(3);
    EXPECT_EQ(loads.loaded, std::vector<int>{3});
}

TEST_F(ModeSelectionTest, BackButtonGoesToLevelSelection) {
    open();
    frame();
    click("Back");
    EXPECT_EQ(loads.loaded, std::vector<int>{3});
}

TEST_F(ModeSelectionTest, AsksForAnInterstitialAsItStarts) {
    ads().debugLogEnable = true;
    open();
    // Cleared after the load, so the line counted below comes from the first frame.
    world.log().clearMemory();
    frame();
    EXPECT_EQ(world.log().count("ShowAppLovin Interstitial At Adsmanager"), 1u);
}

}  // namespace
}  // namespace sl::test
