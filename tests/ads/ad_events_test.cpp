// The ad event handler: retries of failed loads on their two clocks, replacement of closed ads,
// and rewards passed on to the panel.

#include <gtest/gtest.h>

#include <algorithm>

#include "AdsFixture.h"
#include "ads/ApplovinCustomEvents.h"
#include "ads/TestAds.h"

namespace sl::test {
namespace {

class AdEventsTest : public AdsFixture {
protected:
    // Booted offline, so the start-up sequence stays out of the way and every load is the test's.
    AdEventsTest() {
        reach->setOverride(NetworkReachability::NotReachable);
        ads = &boot();
        // The first frame runs while the override says offline, so the boot takes the offline path
        // before a test asks for a load.
        frames(1);
        // With no latency, a measured gap is the retry delay plus a few frames.
        net->setLatency(0);
    }

    const std::string& interstitial(size_t i) const { return ads->applovin_Interstitial_Id.at(i); }
    const std::string& rewarded() const { return ads->applovin_RewardedVideo_Id; }

    // Gaps between one request and the next, starting from `start`.
    static std::vector<double> gaps(double start, const std::vector<double>& times) {
        std::vector<double> out;
        for (double t : times) {
            out.push_back(t - start);
            // Moving the start along measures from the previous request: start 10 with times 12
            // and 16 gives 2 and 4.
            start = t;
        }
        return out;
    }

    AdsManager* ads = nullptr;
};

// A retry comes when its delay is over, give or take the frames the event takes to arrive.
void expectDelays(const std::vector<double>& actual, const std::vector<double>& expected) {
    // Stops here on a length mismatch, before the loop could index past the shorter list.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // The window allows more lateness than earliness: a 4 s delay passes between 3.95 and 4.1.
        EXPECT_GT(actual[i], expected[i] - 0.05) << "retry " << i + 1;
        EXPECT_LT(actual[i], expected[i] + 0.1) << "retry " << i + 1;
    }
}

TEST_F(AdEventsTest, InterstitialRetriesBackOffInRealSecondsWhilePaused) {
    // Game time stands still from here on, so retries that still arrive must run on the real
    // clock.
    world.setTimeScale(0);
    net->failAlways(interstitial(0), AdErrorCode::NoFill);
    ads->Request_Interstitial(interstitial(0));
    const double start = now();

    // The first request is already counted, so waiting for eight yields seven times. Their delays
    // add up to 2 + 4 + 8 + 16 + 32 + 64 + 64 = 190 s, inside the 260 s limit, and the repeated 64
    // shows the cap.
    auto times = requestTimes(AdFormat::Interstitial, interstitial(0), 8, 260);
    expectDelays(gaps(start, times), {2, 4, 8, 16, 32, 64, 64});
    // Seven failures led to the seven retries; the eighth may not have been reported yet when the
    // run stops.
    EXPECT_GE(logged("Interstitial failed to load with error code: NoFill"), 7u);
    EXPECT_EQ(logged("Request Applovin Interstitial At Adsmanager "), 8u);
}

TEST_F(AdEventsTest, SuccessfulInterstitialLoadStartsTheBackOffAgain) {
    net->failNext(interstitial(0), AdErrorCode::NetworkTimeout);
    ads->Request_Interstitial(interstitial(0));
    // One failure is armed, so the second request, about 2 s later, is the one that succeeds.
    requestTimes(AdFormat::Interstitial, interstitial(0), 2, 5);
    runReal(0.2);
    ASSERT_TRUE(net->isInterstitialReady(interstitial(0)));
    EXPECT_EQ(logged("Interstitial failed to load with error code: NetworkTimeout"), 1u);

    // Closing the ad asks for the unit again at once; that load fails and is retried after 2 s.
    net->showInterstitial(interstitial(0), "", "");
    // The failure has to be armed before the close, because the close triggers the request it is
    // meant for.
    net->failNext(interstitial(0), AdErrorCode::NoFill);
    ASSERT_TRUE(net->closeShown());
    // Two requests were heard before, so this waits for the third alone.
    auto hidden = requestTimes(AdFormat::Interstitial, interstitial(0), 3, 1);
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(logged("Applovin Interstitial hidden "), 1u);

    // Without a reset by the successful load this second failure would wait 4 s; a gap of 2 s
    // shows the count began again.
    expectDelays(gaps(hidden[0], requestTimes(AdFormat::Interstitial, interstitial(0), 4, 10)), {2});
}

TEST_F(AdEventsTest, FailuresOfAnyInterstitialUnitLengthenTheNextDelay) {
    net->failAlways(interstitial(0), AdErrorCode::NoFill);
    net->failAlways(interstitial(1), AdErrorCode::NoFill);
    ads->Request_Interstitial(interstitial(0));
    // Long enough for the first unit's failure to arrive, but short of its 2 s retry, so one
    // failure has been counted.
    runReal(0.5);
    ads->Request_Interstitial(interstitial(1));
    const double start = now();
    // The other unit has used up the 2 s step, so this unit's first failure waits 4 s.
    expectDelays(gaps(start, requestTimes(AdFormat::Interstitial, interstitial(1), 2, 10)), {4});
}

TEST_F(AdEventsTest, RewardedRetryWaitsForGameTime) {
    net->failAlways(rewarded(), AdErrorCode::NoFill);
    ads->RequestRewardedVideo();
    while (logged("Applovin Rewarded Ad loade failed : " + rewarded()) == 0) frames(1);

    world.setTimeScale(0);
    // Far beyond the first 2 s delay, so a request count still at 1 shows that the retry is
    // stopped with game time.
    runReal(30);
    EXPECT_EQ(net->requestCount(AdFormat::Rewarded, rewarded()), 1);

    world.setTimeScale(1);
    const double resumed = now();
    // The pause began right after the failure was logged, so nearly the whole first delay is left
    // on resuming.
    expectDelays(gaps(resumed, requestTimes(AdFormat::Rewarded, rewarded(), 3, 10)), {2, 4});
}

TEST_F(AdEventsTest, ClosedRewardedVideoIsRequestedAgain) {
    ads->RequestRewardedVideo();
    runReal(0.2);
    ads->ShowRewardedVideo("");
    ASSERT_TRUE(net->closeShown());
    requestTimes(AdFormat::Rewarded, rewarded(), 2, 1);
    EXPECT_EQ(net->requestCount(AdFormat::Rewarded, rewarded()), 2);
    EXPECT_EQ(logged("Applovin Rewarded Ad hidden : " + rewarded()), 1u);
    // Once for the request made by the test and once for the one that follows the close.
    EXPECT_EQ(logged("InitApplovin RewardedVideo At Adsmanager"), 2u);
}

TEST_F(AdEventsTest, ReenabledHandlerReportsEachEventOnce) {
    auto* handler = ads->gameObject().getComponent<ApplovinCustomEvents>();
    ASSERT_NE(handler, nullptr);
    // Switching off and on again would double the reports if the old subscriptions stayed in
    // place; one loaded line shows they do not.
    handler->setEnabled(false);
    handler->setEnabled(true);
    ads->Request_Interstitial(interstitial(0));
    runReal(0.2);
    EXPECT_EQ(logged("Applovin Interstitial Loaded "), 1u);
}

struct RewardCase {
    bool panelOpen;
    bool completeLine;
};

class RewardTest : public AdEventsTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(RewardTest, RewardReachesTheOpenPanelWithItsPlacement) {
    GameObject* panel = world.createObject("TestPanel");
    panel->addComponent<TestAds>();
    panel->setActive(GetParam().panelOpen);
    ads->RequestRewardedVideo();
    runReal(0.2);

    // Called on the component directly, so the video is shown even in the case where the panel
    // object is inactive.
    panel->getComponent<TestAds>()->showrewardedVideoWithparameter();
    ASSERT_TRUE(net->watchShown());
    runReal(0.2);

    const auto& lines = world.log().lines();
    // Gives the index of the first equal line, or the number of lines when there is none, which is
    // the value that none holds below.
    auto at = [&](const std::string& l) -> std::ptrdiff_t {
        return std::find(lines.begin(), lines.end(), l) - lines.begin();
    };
    const auto reward = at("Applovin Rewarded Ad reward recieved : " + rewarded() + " with placement : giftbox");
    const auto complete = at("Applovin Rewarded Video Ad complete event called");
    const auto granted = at("Reward granted with parameter : giftbox");
    const auto none = static_cast<std::ptrdiff_t>(lines.size());
    ASSERT_NE(reward, none);
    if (GetParam().completeLine) {
        EXPECT_LT(reward, complete);
        EXPECT_LT(complete, granted);
        // A missing line has the highest index and would pass the comparison above, so its
        // presence is checked separately.
        EXPECT_NE(granted, none);
    } else {
        EXPECT_EQ(complete, none);
        EXPECT_EQ(granted, none);
    }
}

INSTANTIATE_TEST_SUITE_P(Panel, RewardTest, ::testing::Values(RewardCase{true, true}, RewardCase{false, false}));

}  // namespace
}  // namespace sl::test
