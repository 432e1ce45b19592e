// The ad service object: one instance from the template, backdrops sized from the density,
// index checks, the loading splash and the logging switch.

#include <gtest/gtest.h>

#include <functional>

#include "AdsFixture.h"
#include "ads/AdsSettings.h"
#include "ads/TestAds.h"
#include "platform/ui/UiRect.h"

namespace sl::test {
namespace {

using AdsManagerTest = AdsFixture;

TEST_F(AdsManagerTest, InstanceComesFromTheTemplateOnceAndOutlivesScenes) {
    // No scene is loaded in this test, so the instance has to come from the template.
    AdsManager* first = AdsManager::instance(world);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AdsManager::instance(world), first);
    EXPECT_TRUE(first->gameObject().persistent());

    const AdsSettings packaged = AdsSettings::load(AdsSettings::path());
    EXPECT_EQ(first->applovin_SDK_key, packaged.applovin_SDK_key);
    EXPECT_EQ(first->applovin_Banner_Id, packaged.applovin_Banner_Id);
    EXPECT_EQ(first->applovin_Interstitial_Id, packaged.applovin_Interstitial_Id);
    EXPECT_TRUE(first->bannerBack && first->mRecBack && first->LoadingAd_Splash && first->internetStatusDialoge);

    // A second service, as a later scene might hold, goes at once and takes its handler along.
    ObjRef second = world.instantiate("Adsmanager");
    // One frame is enough for the duplicate to remove itself, which empties the reference.
    frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(AdsManager::instance(world), first);
    EXPECT_EQ(world.findComponents<AdsManager>(true).size(), 1u);

    // Outside the boot scene the start-up delay ends without a scene change.
    runReal(first->sceneLoadDelayTime + 1);
    // The value stays at -1 because the test loads no scene; a change would mean the start-up
    // delay had moved on by itself.
    EXPECT_EQ(world.activeScene(), -1);
    EXPECT_EQ(AdsManager::instance(world), first);
}

TEST_F(AdsManagerTest, DestroyedInstanceIsReplacedFromTheTemplate) {
    AdsManager* first = AdsManager::instance(world);
    // Taken before the destruction, so that it can show when the object is really gone.
    Handle<AdsManager> firstRef = first;
    world.destroy(&first->gameObject());
    // The test lets a frame pass before it expects the handle to be empty.
    frames(1);
    ASSERT_FALSE(firstRef);
    AdsManager* next = AdsManager::instance(world);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(AdsManager::instance(world), next);
}

// Expected sizes grow in proportion to the density. At 420 dpi the banner is 420 * 2 = 840 wide
// and 420 / 4 = 105 high, and the other backdrop is 420 * 1.5625 = 656.25, rounded to 656. A
// density of 0 gives empty backdrops.
struct BackdropCase {
    float dpi;
    Vec2 banner;
    Vec2 mrec;
};

class BackdropTest : public AdsFixture, public ::testing::WithParamInterface<BackdropCase> {};

TEST_P(BackdropTest, BackdropsFollowTheScreenDensity) {
    // Set before the first frame, which is when the backdrops get their size.
    screen->setDpi(GetParam().dpi);
    AdsManager& ads = boot();
    frames(1);
    const Vec2 banner = ads.bannerBack->getComponent<UiRect>()->size();
    const Vec2 mrec = ads.mRecBack->getComponent<UiRect>()->size();
    EXPECT_EQ(banner.x, GetParam().banner.x);
    EXPECT_EQ(banner.y, GetParam().banner.y);
    EXPECT_EQ(mrec.x, GetParam().mrec.x);
    EXPECT_EQ(mrec.y, GetParam().mrec.y);
}

// 402 dpi: the banner height is 100.5 before rounding, which goes to the even neighbour.
INSTANTIATE_TEST_SUITE_P(Densities, BackdropTest,
                         ::testing::Values(BackdropCase{320, {640, 80}, {500, 500}},
                                           BackdropCase{420, {840, 105}, {656, 656}},
                                           BackdropCase{402, {804, 100}, {628, 628}}, BackdropCase{0, {0, 0}, {0, 0}}));

TEST_F(AdsManagerTest, BackdropsSwitchedOffAreLeftAlone) {
    screen->setDpi(420);
    AdsManager& ads = boot();
    // Must be off before the first frame, or the sizes would already have been changed.
    ads.isShowBanner_mRec_BG = false;
    const Vec2 before = ads.bannerBack->getComponent<UiRect>()->size();
    frames(1);
    // Showing the ads is a second occasion on which the backdrops could be touched, so the switch
    // has to hold here as well.
    ads.ShowBanner();
    ads.Show_mRecBanner();
    EXPECT_EQ(ads.bannerBack->getComponent<UiRect>()->size().x, before.x);
    EXPECT_FALSE(ads.bannerBack->activeSelf());
    EXPECT_FALSE(ads.mRecBack->activeSelf());
}

// The name becomes part of the test's name, the call makes the request with a bad index, and the
// line is the log text expected from it.
struct IndexCase {
    const char* name;
    std::function<void(AdsManager&)> call;
    const char* line;
};

class IndexTest : public AdsFixture, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(IndexTest, IndexOutsideTheListIsLoggedAndGoesNoFurther) {
    AdsManager* ads = AdsManager::instance(world);
    int impressions = 0;
    Subscription s = AdsManager::AdImpression_FireBaseEvent.subscribe([&](const std::string&) { ++impressions; });
    // Network calls made so far are set aside, so the comparison below sees just those caused by
    // the bad index.
    const int calls = net->callCount();
    GetParam().call(*ads);
    EXPECT_EQ(logged(GetParam().line), 1u);
    EXPECT_EQ(net->callCount(), calls);
    EXPECT_EQ(impressions, 0);
    EXPECT_FALSE(ads->bannerBack->activeSelf());
    // The splash comes before an interstitial, so a rejected index has to be caught before the
    // splash is opened.
    EXPECT_FALSE(ads->LoadingAd_Splash->activeSelf());
}

// The list size is the first index past the end and -1 the last one before the start, so both
// edges are tried. The two messages differ in capitals: banners log "Out of bounds", interstitials
// "Out Of Bounds".
INSTANTIATE_TEST_SUITE_P(
    Calls, IndexTest,
    ::testing::Values(
        IndexCase{"BannerPastTheEnd", [](AdsManager& a) { a.ShowBanner(int(a.applovin_Banner_Id.size())); },
                  "Index Out of bounds"},
        IndexCase{"BannerNegative", [](AdsManager& a) { a.ShowBanner(-1); }, "Index Out of bounds"},
        IndexCase{"InterstitialPastTheEnd",
                  [](AdsManager& a) { a.ShowInterstitial(int(a.applovin_Interstitial_Id.size())); },
                  "Index Out Of Bounds"},
        IndexCase{"InterstitialNegative", [](AdsManager& a) { a.ShowInterstitial(-1); }, "Index Out Of Bounds"}),
    [](const auto& info) { return std::string(info.param.name); });

struct SplashCase {
    int index;  // -1: the default interstitial
    bool splash;
};

class SplashTest : public AdsFixture, public ::testing::WithParamInterface<SplashCase> {};

TEST_P(SplashTest, InterstitialFollowsTheSplashAfterOneRealSecondEvenWhenPaused) {
    // An offline boot keeps the start-up sequence from loading or showing ads of its own, so the
    // screen is empty when the test begins.
    reach->setOverride(NetworkReachability::NotReachable);
    AdsManager& ads = boot();
    frames(1);
    // The call without an argument is expected to show unit 0, so -1 is mapped to that unit for
    // the preparation.
    const size_t unit = GetParam().index < 0 ? 0 : size_t(GetParam().index);
    const std::string& id = ads.applovin_Interstitial_Id.at(unit);
    ads.Request_Interstitial(id);
    runReal(1);
    ASSERT_TRUE(net->isInterstitialReady(id));

    ads.isShowLoadingAdSplash = GetParam().splash;
    // Paused after the ad has loaded, so what remains to be timed is the splash.
    world.setTimeScale(0);
    if (GetParam().index < 0)
        ads.ShowInterstitial();
    else
        ads.ShowInterstitial(GetParam().index);

    if (!GetParam().splash) {
        // No frame has run since the call, so without the splash the ad has to be shown within the
        // call itself.
        EXPECT_EQ(net->shownDescription(), "interstitial " + id);
        EXPECT_FALSE(ads.LoadingAd_Splash->activeSelf());
        return;
    }
    EXPECT_TRUE(ads.LoadingAd_Splash->activeSelf());
    // The splash lasts one second: it still covers the screen at 0.9 s and has given way to the ad
    // by 1.1 s.
    runReal(0.9);
    EXPECT_EQ(net->shownDescription(), "none");
    EXPECT_TRUE(ads.LoadingAd_Splash->activeSelf());
    runReal(0.2);
    EXPECT_EQ(net->shownDescription(), "interstitial " + id);
    EXPECT_FALSE(ads.LoadingAd_Splash->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Units, SplashTest,
                         ::testing::Values(SplashCase{-1, true}, SplashCase{1, true}, SplashCase{-1, false}));

class LogSwitchTest : public AdsFixture, public ::testing::WithParamInterface<bool> {};

// A session that writes most of the ad texts: start-up, a failed load, focus changes, banners,
// and a rewarded video watched from the test panel.
TEST_P(LogSwitchTest, SwitchDropsEveryAdLineButNotThePanelsReward) {
    const bool enabled = GetParam();
    AdsManager& ads = boot();
    // Set before the first frame, so the start-up lines fall under the switch too.
    ads.debugLogEnable = enabled;
    ads.sceneLoadDelayTime = 100;  // stay clear of the next scene's own lines
    GameObject* panel = world.createObject("TestPanel");
    auto* test = panel->addComponent<TestAds>();
    // Makes the first rewarded load fail, which produces the failure line checked below.
    net->failNext(ads.applovin_RewardedVideo_Id, AdErrorCode::NoFill);
    runReal(10);
    world.setFocus(false);
    // More than the 30 s after which a return asks for the app-open ad.
    clockNow += std::chrono::seconds(40);
    world.setFocus(true);
    // The result is ignored, since this step just clears the screen for the ads that follow.
    net->closeShown();
    // Leaves time for the failed rewarded load to be retried, as the video must be ready for the
    // watch below.
    runReal(4);
    test->showbanner();
    test->showbanner(5);
    test->hidebanner();
    test->showrewardedVideoWithparameter();
    ASSERT_TRUE(net->watchShown());
    runReal(1);

    EXPECT_EQ(logged("Reward granted with parameter : giftbox"), 1u);
    size_t adLines = 0;
    // Leaves out the panel's reward and lines that begin with "warning: "; searching backwards
    // from position 0 can match at the very start alone. What remains is counted as ad text.
    for (const std::string& line : world.log().lines())
        if (line != "Reward granted with parameter : giftbox" && line.rfind("warning: ", 0) != 0) ++adLines;
    if (enabled) {
        // A lower bound on the switched-on session, so that zero lines in the other case says
        // something about the switch and not about a session that logs little.
        EXPECT_GT(adLines, 20u);
        EXPECT_EQ(logged("Applovin Rewarded Ad loade failed : " + ads.applovin_RewardedVideo_Id), 1u);
    } else {
        EXPECT_EQ(adLines, 0u);
    }
}

// Runs the same session with the switch off and on.
INSTANTIATE_TEST_SUITE_P(Switch, LogSwitchTest, ::testing::Bool());

}  // namespace
}  // namespace sl::test
