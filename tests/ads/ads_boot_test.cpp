// The boot sequence: connectivity and the no-internet dialog, consent, the move to the main
// menu, and the app-open ad after a return from the background.

#include <gtest/gtest.h>

#include "AdsFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sl::test {
namespace {

using AdsBootTest = AdsFixture;

constexpr Color kGreen{0, 1, 0, 1};
constexpr Color kRed{1, 0, 0, 1};

GameObject* indicatorOf(AdsManager& ads) { return ads.internetStatusDialoge->find("Panel/Status"); }

// Relies on the order of the children: 0 is the mark and 1 the label. Image and label are expected
// to share one colour.
void expectIndicator(GameObject& indicator, Color colour, bool markActive, const char* label) {
    EXPECT_EQ(indicator.getComponent<Image>()->color, colour);
    EXPECT_EQ(indicator.child(0)->activeSelf(), markActive);
    const Text* text = indicator.child(1)->getComponent<Text>();
    EXPECT_EQ(text->color, colour);
    EXPECT_EQ(text->text, label);
}

TEST_F(AdsBootTest, OnlineBootReachesTheMainMenuAfterTheDelay) {
    AdsManager& ads = boot();
    frames(1);
    EXPECT_EQ(logged("Reachable via wifi"), 1u);
    EXPECT_EQ(logged("internet available load ads now"), 1u);
    EXPECT_EQ(logged("InitApplovin At Adsmanager"), 1u);
    EXPECT_FALSE(ads.internetStatusDialoge->activeSelf());
    // Stops 0.2 s short of the delay and then steps over it: with a delay of 10 s the scene is
    // checked at about 9.8 s and 10.1 s.
    runReal(ads.sceneLoadDelayTime - 0.2);
    EXPECT_EQ(world.activeScene(), kBootScene);
    runReal(0.3);
    EXPECT_EQ(world.activeScene(), kMainMenuScene);
}

TEST_F(AdsBootTest, StartUpSequencePreparesEveryFormatOnItsSchedule) {
    AdsManager& ads = boot();
    frames(1);
    while (!net->isInitialized()) frames(1);
    frames(1);
    // The zero point of the schedule, taken one frame after initialization was seen.
    const double init = now();
    auto at = [&](AdFormat f, const std::string& unit) {
        // Asking for one more than the current count waits for the next request. If none comes
        // within 10 s the result is -1, which fails the comparisons below.
        auto t = requestTimes(f, unit, net->requestCount(f, unit) + 1, 10);
        return t.empty() ? -1.0 : t[0] - init;
    };
    // These checks must stay in schedule order. Each one runs the world up to its own request, so
    // asking for a later unit first would step past the earlier ones.
    EXPECT_NEAR(at(AdFormat::Banner, ads.applovin_Banner_Id[0]), 2, 0.1);
    EXPECT_NEAR(at(AdFormat::MRec, ads.applovin_mRecBanner_Id), 3, 0.1);
    EXPECT_NEAR(at(AdFormat::Interstitial, ads.applovin_Interstitial_Id[0]), 5, 0.1);
    EXPECT_NEAR(at(AdFormat::Interstitial, ads.applovin_Interstitial_Id[1]), 6, 0.1);
    EXPECT_NEAR(at(AdFormat::Rewarded, ads.applovin_RewardedVideo_Id), 8, 0.1);
    // The app-open ad loaded at once was ready in time for the sequence to show it.
    EXPECT_EQ(logged("show app open ad"), 1u);
    // The app-open ad has to be closed before the banner check, since showing it hides the banner;
    // two frames let the close arrive.
    ASSERT_TRUE(net->closeShown());
    frames(2);
    EXPECT_TRUE(net->bannerShown(ads.applovin_Banner_Id[0]));
}

TEST_F(AdsBootTest, OfflineBootWaitsForTheRetryButton) {
    // Set before the boot so that the first connectivity check already finds no network.
    reach->setOverride(NetworkReachability::NotReachable);
    AdsManager& ads = boot();
    frames(1);
    EXPECT_EQ(logged("Not reachable"), 1u);
    EXPECT_EQ(logged("internet not available show dialoge to user"), 1u);
    EXPECT_TRUE(ads.internetStatusDialoge->activeSelf());
    GameObject* indicator = indicatorOf(ads);
    ASSERT_NE(indicator, nullptr);
    Button* retry = ads.internetStatusDialoge->find("Panel/RetryButton")->getComponent<Button>();

    // Still offline: the retry only asks for reachability.
    retry->click();
    // A long wait, so that a start-up running in spite of the missing network would show up as a
    // network call or a scene change.
    runReal(20);
    // One line from the boot and one from the click.
    EXPECT_EQ(logged("Not reachable"), 2u);
    EXPECT_EQ(net->callCount(), 0);
    EXPECT_EQ(world.activeScene(), kBootScene);
    expectIndicator(*indicator, kRed, true, "NOT CONNECTED!");

    reach->setOverride(NetworkReachability::ViaCarrier);
    retry->click();
    EXPECT_EQ(logged("Reachable via carrier"), 1u);
    EXPECT_EQ(logged("InitApplovin At Adsmanager"), 1u);
    expectIndicator(*indicator, kGreen, false, "CONNECTED");
    const double pressed = now();

    // The dialog stays for about 1 s after the connection is found: still open at 0.9 s, closed by
    // 1.1 s.
    runReal(0.9);
    EXPECT_TRUE(ads.internetStatusDialoge->activeSelf());
    runReal(0.2);
    EXPECT_FALSE(ads.internetStatusDialoge->activeSelf());
    // Closing puts the indicator back to its offline look, so the next opening does not start out
    // green.
    expectIndicator(*indicator, kRed, true, "NOT CONNECTED!");

    while (world.activeScene() == kBootScene && now() < pressed + 20) frames(1);
    // The scene delay counts from the successful click and not from the boot. The 20 s bound in
    // the loop merely ends a run that would hang.
    EXPECT_NEAR(now() - pressed, ads.sceneLoadDelayTime, 0.05);
}

TEST_F(AdsBootTest, ConnectivityOffMeansNoCheckAndNoDialog) {
    reach->setOverride(NetworkReachability::NotReachable);
    AdsManager& ads = boot();
    // Changed between the build of the scene and its first frame, so the start-up already sees it.
    ads.checkInternetConnection = false;
    frames(1);
    world.setFocus(false);
    world.setFocus(true);
    // Covers the times, about 1 s and 4 s after a return, at which connectivity checks would
    // otherwise run.
    runReal(5);
    EXPECT_FALSE(ads.internetStatusDialoge->activeSelf());
    EXPECT_EQ(logged("Not reachable"), 0u);
    EXPECT_EQ(world.log().countContaining("Reachable"), 0u);
    // With the check switched off the ads are loaded as if online, although the override says
    // there is no network.
    EXPECT_EQ(logged("internet available load ads now"), 1u);
}

struct ConsentCase {
    ConsentDialogState state;
    bool forced;
    bool consentBefore;
    bool dialog;  // the SDK's consent dialog is asked for; otherwise consent is given
};

class ConsentTest : public AdsFixture, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentTest, ConsentRule) {
    const ConsentCase& c = GetParam();
    net->setConsentDialogState(c.state);
    net->setHasUserConsent(c.consentBefore);
    AdsManager& ads = boot();
    // Set before the first frame, ahead of the initialization that applies the consent rule.
    ads.ForceUseGDPRDialoge = c.forced;
    runReal(1);
    ASSERT_TRUE(net->isInitialized());
    EXPECT_EQ(net->consentDialogShown(), c.dialog);
    // Without the dialog, consent must be present at the end, whether it was given earlier or is
    // given now.
    EXPECT_EQ(net->hasUserConsent(), !c.dialog);
}

// The dialog is expected when there is no consent yet and either the state is Applies or the
// dialog is forced. Earlier consent outweighs both, as the fourth and the last case show.
INSTANTIATE_TEST_SUITE_P(States, ConsentTest,
                         ::testing::Values(ConsentCase{ConsentDialogState::Unknown, false, false, false},
                                           ConsentCase{ConsentDialogState::DoesNotApply, false, false, false},
                                           ConsentCase{ConsentDialogState::Applies, false, false, true},
                                           ConsentCase{ConsentDialogState::Applies, false, true, false},
                                           ConsentCase{ConsentDialogState::Unknown, true, false, true},
                                           ConsentCase{ConsentDialogState::DoesNotApply, true, false, true},
                                           ConsentCase{ConsentDialogState::DoesNotApply, true, true, false}));

TEST_F(AdsBootTest, TestingBuildOpensTheMediationDebugger) {
    AdsManager& ads = boot();
    ads.isTestingAds = true;
    runReal(1);
    EXPECT_TRUE(net->mediationDebuggerShown());
}

// Holds the seconds spent away, the whole seconds expected in the log, and whether the ad should
// appear.
struct FocusCase {
    double away;
    long long span;
    bool appOpen;
};

class FocusTest : public AdsFixture, public ::testing::WithParamInterface<FocusCase> {};

// Two seconds after boot the app-open ad is loaded and the start-up sequence has not shown it.
TEST_P(FocusTest, ReturnFromAwayShowsTheAppOpenAdOnlyAfterMoreThan30Seconds) {
    AdsManager& ads = boot();
    runReal(2);
    ASSERT_TRUE(net->isAppOpenAdReady(ads.applovin_AppopenAd_Id));

    world.setFocus(false);
    // No frame runs while the player is away; just the local clock moves, so the absence has to be
    // measured on that clock.
    clockNow +=
        std::chrono::duration_cast<LocalClock::TimePoint::duration>(std::chrono::duration<double>(GetParam().away));
    world.setFocus(true);
    EXPECT_EQ(logged("application focus status : False"), 1u);
    EXPECT_EQ(logged("span : " + std::to_string(GetParam().span)), 1u);
    EXPECT_EQ(net->shownDescription() == "appopen " + ads.applovin_AppopenAd_Id, GetParam().appOpen);
    EXPECT_EQ(logged("show app open ad"), GetParam().appOpen ? 1u : 0u);
}

// The span is cut to whole seconds before the comparison: 30.9 becomes 30, which is not more than
// 30, while 31 is the first whole value that passes.
INSTANTIATE_TEST_SUITE_P(Away, FocusTest,
                         ::testing::Values(FocusCase{30.9, 30, false}, FocusCase{31, 31, true},
                                           FocusCase{95, 95, true}));

// The show hides the banner first; when the show then fails no close event follows, so the
// failure itself brings the banner back.
TEST_F(AdsBootTest, AnAppOpenShowThatFailsShowsTheBannerAgain) {
    AdsManager& ads = boot();
    runReal(7);
    // By now the start-up sequence has shown the app-open ad itself, which accounts for the first
    // of the two show lines counted further down.
    ASSERT_EQ(net->shownDescription(), "appopen " + ads.applovin_AppopenAd_Id);
    ASSERT_TRUE(net->closeShown());
    // Time for the banner to return and for another app-open ad to load; both are asserted before
    // going on.
    runReal(1);
    const std::string& banner = ads.applovin_Banner_Id[0];
    ASSERT_TRUE(net->bannerShown(banner));
    ASSERT_TRUE(net->isAppOpenAdReady(ads.applovin_AppopenAd_Id));

    // Another full-screen ad is on screen when the player comes back: the app-open show fails.
    const std::string& interstitial = ads.applovin_Interstitial_Id[0];
    ASSERT_TRUE(net->isInterstitialReady(interstitial));
    net->showInterstitial(interstitial, "", "");
    frames(1);
    world.setFocus(false);
    clockNow += std::chrono::seconds(31);
    world.setFocus(true);
    EXPECT_EQ(logged("show app open ad"), 2u);
    // The failed show is reported through an event, which needs frames to arrive.
    frames(2);
    EXPECT_EQ(net->shownDescription(), "interstitial " + interstitial);
    EXPECT_EQ(logged("app open ad failed to display : FullscreenAdAlreadyShowing"), 1u);
    EXPECT_TRUE(net->bannerShown(banner));
    ASSERT_TRUE(net->closeShown());
    runReal(1);
    // Closing the interstitial must leave the banner as the failed show restored it.
    EXPECT_TRUE(net->bannerShown(banner));
}

TEST_F(AdsBootTest, FirstFocusShowsNoAdButRunsBothConnectivityChecks) {
    AdsManager& ads = boot();
    runReal(2);
    // Drops the start-up lines, so the counts below cover the focus checks alone.
    world.log().clearMemory();
    // Focus is gained without having been lost, so there is no absence to measure and no span is
    // logged.
    world.setFocus(true);
    EXPECT_EQ(logged("application focus status : True"), 1u);
    EXPECT_EQ(world.log().countContaining("span : "), 0u);
    EXPECT_EQ(net->shownDescription(), "none");

    // The checks fall about 1 s and 4 s after the focus. The first is bracketed by 0.9 and 1.1 s,
    // the second by 3.9 and 4.1 s, and flipping the network in between makes each one visible in
    // the dialog.
    reach->setOverride(NetworkReachability::NotReachable);
    runReal(0.9);
    EXPECT_FALSE(ads.internetStatusDialoge->activeSelf());
    runReal(0.2);
    EXPECT_TRUE(ads.internetStatusDialoge->activeSelf());

    reach->setOverride(NetworkReachability::ViaLocalNetwork);
    runReal(2.8);
    EXPECT_TRUE(ads.internetStatusDialoge->activeSelf());
    runReal(0.2);
    EXPECT_FALSE(ads.internetStatusDialoge->activeSelf());
    EXPECT_EQ(logged("Not reachable"), 1u);
    EXPECT_EQ(logged("Reachable via wifi"), 1u);
}

TEST_F(AdsBootTest, ChecksAfterAReturnWaitForGameTime) {
    AdsManager& ads = boot();
    runReal(2);
    reach->setOverride(NetworkReachability::NotReachable);
    world.setTimeScale(0);
    world.setFocus(true);
    // Enough real time for both checks, so a dialog that stays closed shows that they wait on game
    // time.
    runReal(5);
    EXPECT_FALSE(ads.internetStatusDialoge->activeSelf());
    world.setTimeScale(1);
    // The first check still has its full second to go once time resumes.
    runReal(1.1);
    EXPECT_TRUE(ads.internetStatusDialoge->activeSelf());
}

TEST_F(AdsBootTest, ConnectivityFoundAfterAReturnStartsAnOfflineBoot) {
    reach->setOverride(NetworkReachability::NotReachable);
    AdsManager& ads = boot();
    frames(1);
    ASSERT_TRUE(ads.internetStatusDialoge->activeSelf());
    reach->setOverride(NetworkReachability::ViaLocalNetwork);
    world.setFocus(false);
    world.setFocus(true);
    const double focused = now();
    runReal(1.1);
    EXPECT_FALSE(ads.internetStatusDialoge->activeSelf());
    // The check 1 s after the return finds the network and starts the initialization that the
    // offline boot left out.
    EXPECT_EQ(logged("sdk not initialized"), 1u);
    EXPECT_EQ(logged("InitApplovin At Adsmanager"), 1u);
    while (world.activeScene() == kBootScene && now() < focused + 30) frames(1);
    // The scene delay begins when that check succeeds, not at the focus: with a delay of 10 s the
    // scene changes about 11 s after the focus.
    EXPECT_NEAR(now() - focused, 1 + ads.sceneLoadDelayTime, 0.05);
}

}  // namespace
}  // namespace sl::test
