// The main menu: the exit dialog and the back key, the ads around the menu, play, and the links.

#include <memory>
#include <string>
#include <vector>

#include "FrontendFixture.h"
#include "frontend/MainMenuScipt.h"
#include "platform/device/AppControl.h"
#include "platform/device/LinkOpener.h"

namespace sl::test {
namespace {

// Writes a marker line when a scene has loaded, so the log shows what came before the load.
class LoadMarker : public WorldSystem {
public:
    // Shares the log with the ads manager, so the position of the lines gives the order of events.
    void onSceneLoaded(World& w, int index) override { w.log().write("loaded scene " + std::to_string(index)); }
};

// Adds a link opener that records instead of launching: it keeps the last argument of each
// command, which is the link, and returns true as if the launch had worked. The base fixture has
// already installed the services by then, so this registration comes after theirs.
class MainMenuTest : public FrontendFixture {
protected:
    MainMenuTest() {
        world.addService(
            std::make_unique<LinkOpener>(world.log(), [this](const std::vector<std::string>& argv, std::string&) {
                opened.push_back(argv.back());
                return true;
            }));
    }

    MainMenuScipt& open() {
        load(kMainMenuScene);
        menu = &the<MainMenuScipt>();
        return *menu;
    }
    const std::string& bannerUnit() { return ads().applovin_Banner_Id.at(0); }

    MainMenuScipt* menu = nullptr;
    std::vector<std::string> opened;
};

TEST_F(MainMenuTest, BackKeyTogglesTheExitDialogWithOneClick) {
    open();
    // Swapped in before any key is pressed, so every click from here on keeps sounding and can be
    // counted.
    AudioChannel& clicks = countClicks(*menu->sound);
    frame();
    ASSERT_FALSE(menu->ExitDialoge->activeSelf());
    tapKey("Escape");
    EXPECT_TRUE(menu->ExitDialoge->activeSelf());
    EXPECT_EQ(clicks.oneShotsPlaying(), 1u);
    tapKey("Escape");
    EXPECT_FALSE(menu->ExitDialoge->activeSelf());
    EXPECT_EQ(clicks.oneShotsPlaying(), 1u) << "closing makes no sound";
}

TEST_F(MainMenuTest, ExitDialogNoClosesItAndYesQuits) {
    open();
    AudioChannel& clicks = countClicks(*menu->sound);
    frame();
    click("Exit");
    ASSERT_TRUE(menu->ExitDialoge->activeSelf());
    click("ExitNo");
    EXPECT_FALSE(menu->ExitDialoge->activeSelf());
    // One click for opening the dialog and one for No.
    EXPECT_EQ(clicks.oneShotsPlaying(), 2u);
    EXPECT_FALSE(world.service<AppControl>()->quitRequested());

    // No has closed the dialog, so it must be opened again before Yes can be pressed.
    click("Exit");
    click("Exityes");
    EXPECT_TRUE(world.service<AppControl>()->quitRequested());
}

TEST_F(MainMenuTest, HidesTheMediumRectangleAtOnceAndShowsTheBannerHalfASecondLater) {
    // The rectangle has to be on screen before the menu opens, or the check that the menu hides it
    // would prove nothing.
    ads().Initialize_Banner();
    ads().InitializeMRecAds();
    ads().Show_mRecBanner();
    frame();
    ASSERT_TRUE(net->mrecShown());

    open();
    frame();
    EXPECT_FALSE(net->mrecShown());
    EXPECT_FALSE(net->bannerShown(bannerUnit()));
    // With the first frame this makes 25 frames, about 0.42 s, still short of the half second. The
    // next wait brings it to 34 frames, about 0.57 s, just past it.
    runFor(0.4);
    EXPECT_FALSE(net->bannerShown(bannerUnit()));
    runFor(0.15);
    EXPECT_TRUE(net->bannerShown(bannerUnit()));
}

TEST_F(MainMenuTest, PlayGoesToBusSelectionAndAsksForAnInterstitialOnTheWay) {
    LoadMarker marker;
    // The world gets a pointer to a local object, so the marker must be removed again before the
    // test ends.
    world.addSystem(&marker);
    ads().debugLogEnable = true;
    open();
    frame();
    // Drops the marker line from loading the menu itself, leaving only what the press on Play
    // causes.
    world.log().clearMemory();
    click("PlayClicked");
    world.removeSystem(&marker);

    EXPECT_EQ(world.activeScene(), kBusSelectionScene);
    const auto& lines = world.log().lines();
    auto asked = std::find(lines.begin(), lines.end(), "ShowAppLovin Interstitial At Adsmanager");
    auto loaded = std::find(lines.begin(), lines.end(), "loaded scene 2");
    // Both lines must be found before their order is compared: a missing load line would give the
    // end of the log, which any request line comes before.
    ASSERT_NE(asked, lines.end());
    ASSERT_NE(loaded, lines.end());
    EXPECT_LT(asked, loaded) << "the request is made from the menu";
}

TEST_F(MainMenuTest, SettingsDialogOpensAndCloses) {
    open();
    frame();
    click("SettingBtn");
    EXPECT_TRUE(menu->settingDialoge->activeSelf());
    click("SettingClose");
    EXPECT_FALSE(menu->settingDialoge->activeSelf());
}

TEST_F(MainMenuTest, LinkButtonsOpenTheAdServiceLinks) {
    struct Case {
        const char* op;
        // A pointer to member, so the expected link is read from the running ads manager and not
        // repeated in the test.
        std::string AdsManager::*link;
        bool shrinks;
    };
    // The privacy link is the one button here that keeps its size while held.
    const Case cases[] = {{"MoreApps", &AdsManager::moreAppsLink, true},
                          {"feedBack", &AdsManager::rateUsLink, true},
                          {"PrivacyPolicy", &AdsManager::PrivacyPolicyURL, false}};
    open();
    frame();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.op);
        // Emptied for each case, so the comparison below demands exactly one opened link per
        // press.
        opened.clear();
        GameObject* b = control(k.op);
        const Vec2 at = b->getComponent<UiRect>()->screenCenter();
        // Pressed and released by hand to read the scale in between.
        input->pointerDown(0, at);
        frame();
        EXPECT_FLOAT_EQ(b->localScale().x, k.shrinks ? 0.8f : 1.0f);
        input->pointerUp(0, at);
        frame();
        EXPECT_FLOAT_EQ(b->localScale().x, 1.0f);
        EXPECT_EQ(opened, std::vector<std::string>{ads().*k.link});
    }
}

}  // namespace
}  // namespace sl::test
