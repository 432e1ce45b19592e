/*
 * Listens to the SDK's banner, MREC, interstitial and rewarded events while enabled, logs them
 * through AdsManager and keeps interstitial and rewarded ads loaded. A failed load of either
 * raises that format's retry counter and schedules a new request after a growing delay; a
 * successful load sets the counter back to zero. A closed ad or a failed display asks for a
 * replacement at once, without a delay. Banner and MREC events are only logged. An earned reward
 * is passed on through AdsManager::RewardedVideoComplete.
 */
#include "ads/ApplovinCustomEvents.h"

#include <algorithm>

#include "ads/AdsManager.h"
#include "platform/adsdk/AdSdk.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace {

// 2, 4, 8, 16, 32, 64 seconds, then 64 for every further failure in a row.
double retryDelay(int failures) { return double(1 << std::min(6, failures)); }

}  // namespace

// The service is looked up for every line instead of being cached, so no pointer to it is held
// between events; with no service the line is dropped.
void ApplovinCustomEvents::log(const std::string& line) const {
    if (AdsManager* a = AdsManager::instance(world())) a->Logs(line);
}

void ApplovinCustomEvents::onEnable() {
    auto* sdk = world().service<sl::AdSdk>();
    // Without an SDK service nothing is subscribed, and the component stays idle until it is
    // enabled again.
    if (!sdk) return;
    using S = const std::string&;
    using I = const sl::AdInfo&;
    using E = const sl::AdErrorInfo&;
    auto& b = sdk->bannerEvents;
    auto& m = sdk->mrecEvents;
    auto& i = sdk->interstitialEvents;
    auto& r = sdk->rewardedEvents;
    size_t n = 0;
    // Every lambda captures this, so each handle is stored for onDisable to release; a
    // subscription left out of the array would not be released there. The calls below fill
    // eighteen slots, and the array must grow with any event added here.
    subscriptions_[n++] = b.loaded.subscribe([this](S u, I a) { On_Banner_AdLoadedEvent(u, a); });
    subscriptions_[n++] = b.loadFailed.subscribe([this](S u, E e) { On_Banner_AdLoadedFailedEvent(u, e); });
    subscriptions_[n++] = m.loaded.subscribe([this](S u, I a) { On_mRecBanner_AdLoadedEvent(u, a); });
    subscriptions_[n++] = m.loadFailed.subscribe([this](S u, E e) { On_mRecBanner_AdLoadedFailedEvent(u, e); });
    subscriptions_[n++] = i.loaded.subscribe([this](S u, I a) { OnInterstitialLoadedEvent(u, a); });
    subscriptions_[n++] = i.loadFailed.subscribe([this](S u, E e) { OnInterstitialLoadFailedEvent(u, e); });
    subscriptions_[n++] = i.displayed.subscribe([this](S u, I a) { OnInterstitialDisplayedEvent(u, a); });
    subscriptions_[n++] = i.clicked.subscribe([this](S u, I a) { OnInterstitialClickedEvent(u, a); });
    subscriptions_[n++] = i.hidden.subscribe([this](S u, I a) { OnInterstitialHiddenEvent(u, a); });
    subscriptions_[n++] =
        i.displayFailed.subscribe([this](S u, E e, I a) { OnInterstitialAdFailedToDisplayEvent(u, e, a); });
    subscriptions_[n++] = r.loaded.subscribe([this](S u, I a) { OnRewardedAdLoadedEvent(u, a); });
    subscriptions_[n++] = r.loadFailed.subscribe([this](S u, E e) { OnRewardedAdLoadFailedEvent(u, e); });
    subscriptions_[n++] = r.displayed.subscribe([this](S u, I a) { OnRewardedAdDisplayedEvent(u, a); });
    subscriptions_[n++] = r.clicked.subscribe([this](S u, I a) { OnRewardedAdClickedEvent(u, a); });
    subscriptions_[n++] = r.revenuePaid.subscribe([this](S u, I a) { OnRewardedAdRevenuePaidEvent(u, a); });
    subscriptions_[n++] = r.hidden.subscribe([this](S u, I a) { OnRewardedAdHiddenEvent(u, a); });
    subscriptions_[n++] =
        r.displayFailed.subscribe([this](S u, E e, I a) { OnRewardedAdFailedToDisplayEvent(u, e, a); });
    // The reward comes as its own event, separate from the hidden event, so closing the ad does
    // not by itself grant anything.
    subscriptions_[n++] = r.receivedReward.subscribe(
        [this](S u, const sl::AdReward& w, I a) { OnRewardedAdReceivedRewardEvent(u, w, a); });
}

// Releases what onEnable took, so the handlers, which use this, are tied to the enabled period and
// enabling again subscribes afresh.
void ApplovinCustomEvents::onDisable() {
    for (auto& s : subscriptions_) s.reset();
}

// ---------------------------------------------------------------- banner and MREC

void ApplovinCustomEvents::On_Banner_AdLoadedEvent(const std::string& adUnitId, const sl::AdInfo&) {
    log("Applovin Banner Loaded : " + adUnitId);
}

void ApplovinCustomEvents::On_Banner_AdLoadedFailedEvent(const std::string&, const sl::AdErrorInfo& errorInfo) {
    // No retry is scheduled from here, unlike for interstitial and rewarded ads.
    log("Applovin Banner Loaded Failed : " + errorInfo.message);
}

void ApplovinCustomEvents::On_mRecBanner_AdLoadedEvent(const std::string& adUnitId, const sl::AdInfo&) {
    log("Applovin Banner Loaded : " + adUnitId);
}

void ApplovinCustomEvents::On_mRecBanner_AdLoadedFailedEvent(const std::string&, const sl::AdErrorInfo& errorInfo) {
    log("Applovin Banner Loaded Failed : " + errorInfo.message);
}

// ---------------------------------------------------------------- interstitial

void ApplovinCustomEvents::OnInterstitialLoadedEvent(const std::string&, const sl::AdInfo&) {
    log("Applovin Interstitial Loaded ");
    // One counter serves all interstitial units, so a load of any of them brings the next delay
    // back to 2 seconds.
    interstitialRetryAttempt = 0;
}

void ApplovinCustomEvents::OnInterstitialLoadFailedEvent(const std::string& adUnitId,
                                                         const sl::AdErrorInfo& errorInfo) {
    // Counted before the delay is worked out, so the first failure waits 2 seconds, not 1. Because
    // units share the counter, two different units failing one after the other wait 2 and 4
    // seconds.
    ++interstitialRetryAttempt;
    const double delay = retryDelay(interstitialRetryAttempt);
    log("Interstitial failed to load with error code: " + sl::errorCodeName(errorInfo.code));
    // The unit id is copied into the routine, which outlives this event; a reference to the
    // event's string could dangle by the time the wait ends.
    startRoutine(requestInterstital(adUnitId, delay));
}

// Real seconds: a paused game still gets its next interstitial ready.
sl::Routine ApplovinCustomEvents::requestInterstital(std::string adUnit, double delay) {
    co_await sl::waitReal(delay);
    // The service is fetched only after the wait, which can last 64 seconds, so the request goes
    // to whichever instance is live by then.
    if (AdsManager* a = AdsManager::instance(world())) a->Request_Interstitial(adUnit);
}

void ApplovinCustomEvents::OnInterstitialDisplayedEvent(const std::string&, const sl::AdInfo&) {
    log("Applovin Interstitial Display ");
}

void ApplovinCustomEvents::OnInterstitialClickedEvent(const std::string&, const sl::AdInfo&) {
    log("Applovin Interstitial clicked ");
}

void ApplovinCustomEvents::OnInterstitialHiddenEvent(const std::string& adUnitId, const sl::AdInfo&) {
    log("Applovin Interstitial hidden ");
    // A shown ad is used up, so its unit is loaded again. The overload taking an id requests just
    // this unit; the one without arguments would start the routine that goes through all of them.
    if (AdsManager* a = AdsManager::instance(world())) a->Request_Interstitial(adUnitId);
}

void ApplovinCustomEvents::OnInterstitialAdFailedToDisplayEvent(const std::string& adUnitId, const sl::AdErrorInfo&,
                                                                const sl::AdInfo&) {
    log("Applovin Interstitial failed to Display ");
    // An ad that never appeared has no close to trigger the reload, so it is requested here. The
    // retry counter is left alone, since it counts failed loads and not failed displays.
    if (AdsManager* a = AdsManager::instance(world())) a->Request_Interstitial(adUnitId);
}

// ---------------------------------------------------------------- rewarded

void ApplovinCustomEvents::OnRewardedAdLoadedEvent(const std::string& adUnitId, const sl::AdInfo&) {
    log("Applovin Rewarded Ad loaded succesfully : " + adUnitId);
    // Ends the run of failures, so the next failed load waits 2 seconds again.
    rewardedRetryAttempt = 0;
}

void ApplovinCustomEvents::OnRewardedAdLoadFailedEvent(const std::string& adUnitId, const sl::AdErrorInfo&) {
    log("Applovin Rewarded Ad loade failed : " + adUnitId);
    // The counter keeps growing past six, but retryDelay caps the exponent: the third failure in a
    // row gives 1 << 3, or 8 seconds, and the tenth gives 1 << 6, or 64. The cap also keeps the
    // shift within the range of int.
    ++rewardedRetryAttempt;
    // Game time: the retry waits while the game is paused.
    invoke("requestRewardedVideo", retryDelay(rewardedRetryAttempt), [this] { requestRewardedVideo(); });
}

// Shared by the delayed retry, the close and the failed display. It passes no unit id, so the
// choice of unit stays with the service.
void ApplovinCustomEvents::requestRewardedVideo() {
    if (AdsManager* a = AdsManager::instance(world())) a->RequestRewardedVideo();
}

void ApplovinCustomEvents::OnRewardedAdDisplayedEvent(const std::string& adUnitId, const sl::AdInfo&) {
    log("Applovin Rewarded Ad is displayed : " + adUnitId);
}

void ApplovinCustomEvents::OnRewardedAdClickedEvent(const std::string& adUnitId, const sl::AdInfo&) {
    log("Applovin Rewarded Ad clicked : " + adUnitId);
}

void ApplovinCustomEvents::OnRewardedAdRevenuePaidEvent(const std::string& adUnitId, const sl::AdInfo&) {
    // The revenue in the ad info is not read or forwarded here.
    log("Applovin Rewarded Ad paid : " + adUnitId);
}

void ApplovinCustomEvents::OnRewardedAdHiddenEvent(const std::string& adUnitId, const sl::AdInfo&) {
    log("Applovin Rewarded Ad hidden : " + adUnitId);
    // Runs whether or not a reward was earned, so the next video is requested even after an early
    // close.
    requestRewardedVideo();
}

void ApplovinCustomEvents::OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const sl::AdErrorInfo&,
                                                            const sl::AdInfo&) {
    log("Applovin Rewarded Ad failed to display : " + adUnitId);
    // Asks at once, because the backoff applies only to failed loads.
    requestRewardedVideo();
}

void ApplovinCustomEvents::OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const sl::AdReward&,
                                                           const sl::AdInfo& adInfo) {
    log("Applovin Rewarded Ad reward recieved : " + adUnitId + " with placement : " + adInfo.placement);
    // With no listener the method stops before the second log line, so that line in a log means
    // somebody was subscribed when the reward arrived.
    if (AdsManager::RewardedVideoComplete.subscriberCount() == 0) return;
    log("Applovin Rewarded Video Ad complete event called");
    // Listeners get the placement, not the unit id or the reward's amount, so they must tell from
    // the placement what to grant. The event is static, so raising it needs no live service.
    AdsManager::RewardedVideoComplete.raise(adInfo.placement);
}

SL_REGISTER_CLASS(ApplovinCustomEvents) {}
