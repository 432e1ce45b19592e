// The simulated ad network: loading, failures, event timing, full-screen ads, views, start-up.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/core/World.h"

namespace sl {
namespace {

// Steps a simulated ad network on a hand-driven clock and compares what it reports, written out as
// text, with the expected lines. The fixture's handlers append to one shared list; a test makes
// its calls, runs frames with advance, then empties the list with take. A show, a close or
// makeReady changes the state at once, but the event it causes comes out during a later update, so
// a check without a frame in between sees the state alone.
constexpr double kFrame = 1.0 / 60;

// Records every event as "<format> <event> <unit>[ <detail>]".
class AdNetworkTest : public ::testing::Test {
protected:
    // Subscribes before a test body runs, so its first call is already recorded. Members are
    // destroyed in reverse order: the subscriptions go before the list and the network their
    // handlers use, and log must stay above net, which is constructed from it.
    AdNetworkTest() {
        watch(net.bannerEvents, "banner");
        watch(net.mrecEvents, "mrec");
        watchFullScreen(net.interstitialEvents, "interstitial");
        watchFullScreen(net.rewardedEvents, "rewarded");
        watchFullScreen(net.appOpenEvents, "appopen");
        subs.push_back(net.rewardedEvents.receivedReward.subscribe(
            [this](const std::string& u, const AdReward& r, const AdInfo& i) {
                events.push_back("rewarded reward " + u + " " + i.placement + " " + r.label);
            }));
        subs.push_back(net.sdkInitializedEvent.subscribe([this](const SdkConfiguration& c) {
            events.push_back("sdk initialised " + std::to_string(static_cast<int>(c.consentDialogState)));
        }));
    }

    void watch(AdViewEvents& e, std::string f) {
        subs.push_back(e.loaded.subscribe(
            [this, f](const std::string& u, const AdInfo&) { events.push_back(f + " loaded " + u); }));
        subs.push_back(e.loadFailed.subscribe([this, f](const std::string& u, const AdErrorInfo& x) {
            events.push_back(f + " failed " + u + " " + errorCodeName(x.code));
        }));
    }

    void watchFullScreen(FullScreenAdEvents& e, std::string f) {
        // Builds one handler for each event word. Both strings are copied into the handler,
        // because plain and its argument are gone when an event fires.
        auto plain = [this, f](std::string what) {
            return [this, f, what](const std::string& u, const AdInfo&) { events.push_back(f + " " + what + " " + u); };
        };
        subs.push_back(e.loaded.subscribe(plain("loaded")));
        subs.push_back(e.displayed.subscribe(plain("displayed")));
        subs.push_back(e.hidden.subscribe(plain("hidden")));
        subs.push_back(e.loadFailed.subscribe([this, f](const std::string& u, const AdErrorInfo& x) {
            events.push_back(f + " failed " + u + " " + errorCodeName(x.code));
        }));
        subs.push_back(e.displayFailed.subscribe([this, f](const std::string& u, const AdErrorInfo& x, const AdInfo&) {
            events.push_back(f + " displayFailed " + u + " " + errorCodeName(x.code));
        }));
    }

    // Frames of 1/60 s until `seconds` of real time have passed.
    void advance(double seconds) {
        // Runs whole frames: 0.25 s gives 15 updates, 0 gives none, part of a frame is rounded up.
        // The margin absorbs the error of adding 1/60 repeatedly; without it a sum just short of
        // end would cost one frame too many.
        const double end = now + seconds;
        while (now + 1e-9 < end) {
            now += kFrame;
            net.update(now);
        }
    }

    std::vector<std::string> take() { return std::exchange(events, {}); }

    // One interstitial load from start to end; the ad, if any, is used up again.
    std::string loadOnce(const std::string& unit) {
        net.loadInterstitial(unit);
        advance(SimulatedAdNetwork::kDefaultLatency);
        auto got = take();
        // A unit holding an ad reports nothing on a further load, so the ad must be shown and
        // closed before the next round. The extra frame brings out the displayed and hidden events
        // here, where they are dropped, not in the next result.
        if (net.isInterstitialReady(unit)) {
            net.showInterstitial(unit, "", "");
            net.closeShown();
            advance(kFrame);
            take();
        }
        // Exactly one event is due for a load; anything else returns as a count, which matches no
        // expected outcome.
        return got.size() == 1 ? got[0] : "events: " + std::to_string(got.size());
    }

    DebugLog log;
    SimulatedAdNetwork net{log};
    double now = 0;
    std::vector<std::string> events;
    std::vector<Subscription> subs;
};

TEST_F(AdNetworkTest, LoadIsReadyAfterItsLatencyAndReportedOnce) {
    net.loadInterstitial("I");
    advance(0.25);
    EXPECT_FALSE(net.isInterstitialReady("I"));
    EXPECT_TRUE(events.empty());
    advance(0.25);
    EXPECT_TRUE(net.isInterstitialReady("I"));
    EXPECT_EQ(take(), std::vector<std::string>{"interstitial loaded I"});

    net.setLatency("R", 2);
    net.loadRewardedAd("R");
    advance(1.5);
    EXPECT_FALSE(net.isRewardedAdReady("R"));
    advance(0.5);
    EXPECT_TRUE(net.isRewardedAdReady("R"));
}

// The name becomes part of the test's name, so it must be unique and without spaces.
struct FailureCase {
    const char* name;
    std::function<void(SimulatedAdNetwork&)> setUp;
    std::vector<std::string> outcomes;  // of two loads in a row
};

class AdNetworkFailureTest : public AdNetworkTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(AdNetworkFailureTest, FailuresHoldUntilCleared) {
    // The set-up runs once, ahead of the first load, so the second outcome tells whether a setting
    // lasts or is used up.
    GetParam().setUp(net);
    std::vector<std::string> got;
    for (size_t i = 0; i < GetParam().outcomes.size(); ++i) got.push_back(loadOnce("I"));
    EXPECT_EQ(got, GetParam().outcomes);
}

const std::string kLoaded = "interstitial loaded I";
std::string failedWith(const char* code) { return std::string("interstitial failed I ") + code; }

INSTANTIATE_TEST_SUITE_P(
    Cases, AdNetworkFailureTest,
    ::testing::Values(
        FailureCase{"FailNext",
                    [](auto& n) { n.failNext("I", AdErrorCode::NetworkTimeout); },
                    {failedWith("NetworkTimeout"), kLoaded}},
        FailureCase{"FailAlways",
                    [](auto& n) { n.failAlways("I", AdErrorCode::NoNetwork); },
                    {failedWith("NoNetwork"), failedWith("NoNetwork")}},
        FailureCase{"UnnamedCode",
                    [](auto& n) { n.failAlways("I", static_cast<AdErrorCode>(1234)); },
                    {failedWith("1234"), failedWith("1234")}},
        FailureCase{"FailAlwaysThenReady",
                    [](auto& n) {
                        // makeReady lifts the standing failure for good, not for one load, so both
                        // loads succeed.
                        n.failAlways("I", AdErrorCode::NoNetwork);
                        n.makeReady("I");
                    },
                    {kLoaded, kLoaded}},
        FailureCase{"EveryUnitFails",
                    [](auto& n) { n.failAlways("all", AdErrorCode::AdLoadFailed); },
                    {failedWith("AdLoadFailed"), failedWith("AdLoadFailed")}},
        FailureCase{"FillOff", [](auto& n) { n.setFill(false); }, {failedWith("NoFill"), failedWith("NoFill")}},
        FailureCase{"ReadyBeatsFillOffOnce",
                    [](auto& n) {
                        // With fill off, makeReady is good for one ad: loadOnce uses it up and the
                        // second load ends in NoFill.
                        n.setFill(false);
                        n.makeReady("I");
                    },
                    {kLoaded, failedWith("NoFill")}},
        FailureCase{"FillOnForgetsFailures",
                    [](auto& n) {
                        // Turning fill on again wipes both failures; if either survived, the loads
                        // would end in NoNetwork.
                        n.failAlways("I", AdErrorCode::NoNetwork);
                        n.failAlways("all", AdErrorCode::NoNetwork);
                        n.setFill(false);
                        n.setFill(true);
                    },
                    {kLoaded, kLoaded}},
        FailureCase{"OtherUnitFails", [](auto& n) { n.failAlways("J", AdErrorCode::NoNetwork); }, {kLoaded, kLoaded}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdNetworkTest, MakeReadyFinishesARunningLoadAtOnceEvenOneBoundToFail) {
    // The load is already running with its failure waiting when makeReady overtakes it. The ad is
    // ready without a frame, but the event still needs one. The further second outlasts the
    // latency and shows that the overtaken load reports nothing more.
    net.failNext("I", AdErrorCode::NoFill);
    net.loadInterstitial("I");
    net.makeReady("I");
    EXPECT_TRUE(net.isInterstitialReady("I"));
    EXPECT_TRUE(events.empty());
    advance(kFrame);
    EXPECT_EQ(take(), std::vector<std::string>{"interstitial loaded I"});
    advance(1);
    EXPECT_TRUE(events.empty());
}

TEST_F(AdNetworkTest, EventsWaitForTheNextBoundaryAndHandlersCallsForTheOneAfter) {
    // With no latency only the queueing remains. Frame 1 delivers loaded, and its handler shows
    // the ad; the state changes there and then, but displayed comes out in frame 2. A handler's
    // call therefore does not set off further handlers inside it.
    net.setLatency(0);
    auto showWhenLoaded = net.interstitialEvents.loaded.subscribe(
        [this](const std::string& u, const AdInfo&) { net.showInterstitial(u, "", ""); });
    net.loadInterstitial("I");
    EXPECT_TRUE(events.empty());
    advance(kFrame);
    EXPECT_EQ(take(), std::vector<std::string>{"interstitial loaded I"});
    EXPECT_EQ(net.shownDescription(), "interstitial I");
    advance(kFrame);
    EXPECT_EQ(take(), std::vector<std::string>{"interstitial displayed I"});
    net.closeShown();
    EXPECT_TRUE(events.empty());
    advance(kFrame);
    EXPECT_EQ(take(), std::vector<std::string>{"interstitial hidden I"});
}

TEST(AdNetworkInWorld, DeliversAtTheStartOfTheNextFrame) {
    // The World's own frame drives the network here. addService takes ownership, so net is a
    // borrowed pointer, good while world exists.
    World world;
    auto* net = world.addService(std::make_unique<SimulatedAdNetwork>(world.log()));
    ASSERT_EQ(world.service<SimulatedAdNetwork>(), net);
    net->setLatency(0);
    int loaded = 0;
    auto sub = net->rewardedEvents.loaded.subscribe([&](const std::string&, const AdInfo&) { ++loaded; });
    net->loadRewardedAd("R");
    EXPECT_EQ(loaded, 0);
    world.runFrame(kFrame);
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(net->isRewardedAdReady("R"));
}

struct RewardCase {
    const char* name;
    double watchSeconds;
    bool watchToEnd;  // ads watch instead of ads close
    std::vector<std::string> events;
};

TEST_F(AdNetworkTest, RewardOnlyForAVideoWatchedToItsEnd) {
    const std::string reward = "rewarded reward R giftbox reward";
    const std::string hidden = "rewarded hidden R";
    // The boundary is at 15 s. One frame passes before the wait, so the second case closes about
    // 14.917 s after the show and earns nothing, while a wait of 15 s makes about 15.017 s and
    // earns the reward even if the ad is just closed. The reward comes before hidden.
    const std::vector<RewardCase> cases = {
        {"closed at once", 0, false, {hidden}},
        {"closed a moment before the end", 14.9, false, {hidden}},
        {"watched", 0, true, {reward, hidden}},
        {"countdown ran out, then closed", 15, false, {reward, hidden}},
        {"countdown ran out, then watch", 15, true, {reward, hidden}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        net.loadRewardedAd("R");
        advance(0.5);
        net.showRewardedAd("R", "giftbox", "");
        advance(kFrame);
        take();
        advance(c.watchSeconds);
        // An ad whose countdown has run out stays up until it is closed.
        EXPECT_EQ(net.shownDescription(), "rewarded R");
        c.watchToEnd ? net.watchShown() : net.closeShown();
        advance(kFrame);
        EXPECT_EQ(take(), c.events);
        EXPECT_EQ(net.shownDescription(), "none");
    }
}

TEST_F(AdNetworkTest, FullScreenShowsOnlyAReadyAdOneAtATime) {
    net.showAppOpenAd("A", "", "");
    advance(kFrame);
    EXPECT_EQ(take(), std::vector<std::string>{"appopen displayFailed A FullscreenAdNotReady"});

    net.loadAppOpenAd("A");
    net.loadInterstitial("I");
    advance(0.5);
    take();
    net.showAppOpenAd("A", "", "");
    EXPECT_TRUE(net.fullScreenShown());
    EXPECT_EQ(net.shownDescription(), "appopen A");
    EXPECT_FALSE(net.isAppOpenAdReady("A"));  // used up by the show
    // Refused because the app-open ad is still up. The refusal does not use up the interstitial,
    // which is still ready afterwards.
    net.showInterstitial("I", "", "");
    advance(kFrame);
    EXPECT_EQ(take(), (std::vector<std::string>{"appopen displayed A",
                                                "interstitial displayFailed I "
                                                "FullscreenAdAlreadyShowing"}));
    EXPECT_TRUE(net.isInterstitialReady("I"));
    EXPECT_TRUE(net.closeShown());
    EXPECT_FALSE(net.fullScreenShown());
    EXPECT_FALSE(net.closeShown());
}

TEST_F(AdNetworkTest, RequestsAreCountedPerUnitAndFormat) {
    net.loadInterstitial("I1");
    net.loadInterstitial("I1");  // folded into the running load
    net.loadInterstitial("I2");
    net.createBanner("B", AdViewPosition::BottomCenter);
    advance(0.5);
    EXPECT_EQ(take(),
              (std::vector<std::string>{"interstitial loaded I1", "interstitial loaded I2", "banner loaded B"}));
    net.loadInterstitial("I1");  // keeps the ad it holds
    advance(0.5);
    EXPECT_TRUE(events.empty());
    // Calls are counted, not the ads that come of them: two before the first loaded event and one
    // while the ad is held make 3. I2 brings "all" to 4, a sum within one format. Creating a
    // banner counts as a request.
    EXPECT_EQ(net.requestCount(AdFormat::Interstitial, "I1"), 3);
    EXPECT_EQ(net.requestCount(AdFormat::Interstitial, "all"), 4);
    EXPECT_EQ(net.requestCount(AdFormat::Banner, "B"), 1);
    EXPECT_EQ(net.requestCount(AdFormat::Rewarded, "I1"), 0);
    EXPECT_EQ(net.requestCount(AdFormat::MRec, "all"), 0);
}

TEST_F(AdNetworkTest, ViewsShowAndHideAsAskedLoadedOrNot) {
    net.createBanner("B", AdViewPosition::BottomCenter);
    net.setBannerExtraParameter("B", "adaptive_banner", "true");
    net.createMRec("M", AdViewPosition::Centered);
    EXPECT_FALSE(net.bannerShown("B"));
    net.showBanner("B");
    net.showMRec("M");
    EXPECT_TRUE(net.bannerShown("B"));
    EXPECT_TRUE(net.mrecShown());
    EXPECT_FALSE(net.fullScreenShown());

    auto views = net.overlays().views;
    ASSERT_EQ(views.size(), 2u);
    // Rectangles are x, y, width, height in an area of 1280 by 720: the banner starts at 720 - 100
    // = 620, the MRec at (1280 - 600) / 2 = 340 and (720 - 500) / 2 = 110. A view has its place
    // before its ad has loaded.
    EXPECT_EQ(views[0].rect, (AdRect{0, 620, 1280, 100}));
    EXPECT_FALSE(views[0].hasAd);
    EXPECT_EQ(views[1].rect, (AdRect{340, 110, 600, 500}));
    advance(0.5);
    EXPECT_TRUE(net.overlays().views[0].hasAd);

    net.hideMRec("M");
    EXPECT_FALSE(net.mrecShown());
    net.destroyBanner("B");
    EXPECT_FALSE(net.bannerShown("B"));
    net.showBanner("B");  // gone: refused with a log line
    EXPECT_FALSE(net.bannerShown("B"));
    EXPECT_TRUE(net.overlays().views.empty());
    EXPECT_EQ(log.countContaining("was not created: B"), 1u);
}

TEST_F(AdNetworkTest, BannerSitsAtItsAnchor) {
    // Without the adaptive parameter a banner is 640 by 100, so CenterRight gives x = 1280 - 640 =
    // 640 and y = (720 - 100) / 2 = 310.
    const std::vector<std::pair<AdViewPosition, AdRect>> cases = {
        {AdViewPosition::TopLeft, {0, 0, 640, 100}},         {AdViewPosition::TopCenter, {320, 0, 640, 100}},
        {AdViewPosition::CenterRight, {640, 310, 640, 100}}, {AdViewPosition::BottomLeft, {0, 620, 640, 100}},
        {AdViewPosition::BottomRight, {640, 620, 640, 100}},
    };
    for (auto& [position, rect] : cases) {
        SCOPED_TRACE(adViewPositionName(position));
        // Each position has its own unit, destroyed at the end of the round, so the last view is
        // the one just created.
        const std::string unit = adViewPositionName(position);
        net.createBanner(unit, position);
        net.showBanner(unit);
        auto views = net.overlays().views;
        ASSERT_FALSE(views.empty());
        EXPECT_EQ(views.back().rect, rect);
        net.destroyBanner(unit);
    }
}

TEST_F(AdNetworkTest, StartUpReportsTheConsentStateAndNeedsAKey) {
    net.initializeSdk();
    advance(1);
    EXPECT_FALSE(net.isInitialized());
    EXPECT_EQ(log.countContaining("no SDK key"), 1u);

    // Both are set before the start, since the event carries the consent state and a start without
    // a key is refused.
    net.setConsentDialogState(ConsentDialogState::Applies);
    net.setSdkKey("key-from-settings");
    net.initializeSdk();
    net.initializeSdk();  // folded into the first
    advance(0.5);
    EXPECT_TRUE(net.isInitialized());
    const std::string applies = "sdk initialised " + std::to_string(static_cast<int>(ConsentDialogState::Applies));
    EXPECT_EQ(take(), std::vector<std::string>{applies});
    // A start after the first has finished reports again, on the next frame and without the
    // latency.
    net.initializeSdk();
    EXPECT_TRUE(events.empty());
    advance(kFrame);
    EXPECT_EQ(take(), std::vector<std::string>{applies});
    for (auto& line : log.lines()) EXPECT_EQ(line.find("key-from-settings"), std::string::npos);
}

TEST_F(AdNetworkTest, ConsentDialogAndDebuggerCoverTheScreenUntilAnswered) {
    EXPECT_FALSE(net.hasUserConsent());
    net.showConsentDialog();
    EXPECT_TRUE(net.fullScreenShown());
    EXPECT_TRUE(net.overlays().consentDialog.has_value());
    net.answerConsentDialog(true);
    EXPECT_TRUE(net.hasUserConsent());
    EXPECT_FALSE(net.fullScreenShown());

    net.loadInterstitial("I");
    net.createBanner("B", AdViewPosition::TopCenter);
    net.failNext("R", AdErrorCode::NoFill);
    net.loadRewardedAd("R");
    advance(0.5);
    net.showMediationDebugger();
    auto panel = net.overlays().mediationDebugger;
    ASSERT_TRUE(panel.has_value());
    ASSERT_EQ(panel->units.size(), 3u);
    EXPECT_EQ(panel->units[0].state, "ready");
    EXPECT_EQ(panel->units[1].state, "ready, hidden");
    EXPECT_EQ(panel->units[2].state, "failed: NoFill");
    EXPECT_TRUE(net.closeShown());
    EXPECT_FALSE(net.mediationDebuggerShown());
}

TEST(AdTypes, ErrorCodesReadAsNamesOrNumbers) {
    // Names match in any case, and numbers, negative ones too, become codes. A number without a
    // name is kept, so 77 survives the way to text and back. The whole text must fit: "12x" is
    // refused, not read as 12.
    const std::vector<std::pair<const char*, std::optional<AdErrorCode>>> cases = {
        {"NoFill", AdErrorCode::NoFill},
        {"nofill", AdErrorCode::NoFill},
        {"204", AdErrorCode::NoFill},
        {"-1009", AdErrorCode::NoNetwork},
        {"FullscreenAdNotReady", AdErrorCode::FullscreenAdNotReady},
        {"77", static_cast<AdErrorCode>(77)},
        {"", std::nullopt},
        {"No Fill", std::nullopt},
        {"12x", std::nullopt},
    };
    for (auto& [text, code] : cases) EXPECT_EQ(parseErrorCode(text), code) << text;
    EXPECT_EQ(errorCodeName(AdErrorCode::NetworkTimeout), "NetworkTimeout");
    EXPECT_EQ(errorCodeName(static_cast<AdErrorCode>(77)), "77");
    EXPECT_EQ(parseAdViewPosition("bottomcenter"), AdViewPosition::BottomCenter);
    EXPECT_EQ(parseAdFormat("appopen"), AdFormat::AppOpen);
    EXPECT_EQ(parseAdFormat("video"), std::nullopt);
}

}  // namespace
}  // namespace sl
