#pragma once
// The ad SDK as the game sees it: the mediation client's calls and events, nothing more.
//
// Calls never report back directly. Whatever they lead to (a load finishing, an ad being shown,
// the SDK finishing start-up) comes later as an event, on the main thread, at a frame boundary:
// never from inside the call that caused it, so a handler may call the SDK freely.
//
// Events are StaticEvent members grouped by format, and subscribing returns a Subscription the
// subscriber keeps; dropping it unsubscribes, so a component that subscribes in onEnable and
// resets in onDisable can never be called after it went away:
//
//     loaded_ = sdk.interstitialEvents.loaded.subscribe(
//         [this](const std::string& unit, const AdInfo& info) { ... });
//
// Every event passes the ad unit id first; the ad info repeats it with the format, the network
// and, for shown ads, the placement given to the show call.

#include <string>

#include "platform/adsdk/AdTypes.h"
#include "platform/core/StaticEvent.h"

namespace sl {

using AdEvent = StaticEvent<const std::string&, const AdInfo&>;
using AdErrorEvent = StaticEvent<const std::string&, const AdErrorInfo&>;
using AdDisplayErrorEvent = StaticEvent<const std::string&, const AdErrorInfo&, const AdInfo&>;
using AdRewardEvent = StaticEvent<const std::string&, const AdReward&, const AdInfo&>;

// Banner and MREC views load by themselves once created.
struct AdViewEvents {
    AdEvent loaded;
    AdErrorEvent loadFailed;
    AdEvent clicked;
    AdEvent revenuePaid;
};

struct FullScreenAdEvents {
    AdEvent loaded;
    AdErrorEvent loadFailed;
    AdEvent displayed;
    AdEvent clicked;
    AdEvent hidden;  // the player closed the ad
    AdDisplayErrorEvent displayFailed;
    AdEvent revenuePaid;
};

struct RewardedAdEvents : FullScreenAdEvents {
    // Comes before `hidden`, and only for a video watched to its end.
    AdRewardEvent receivedReward;
};

class AdSdk {
public:
    AdSdk() = default;
    AdSdk(const AdSdk&) = delete;
    AdSdk& operator=(const AdSdk&) = delete;
    virtual ~AdSdk() = default;

    // ---- start-up: the key first, then initialise; sdkInitializedEvent follows.
    virtual void setSdkKey(const std::string& key) = 0;
    virtual void initializeSdk() = 0;
    virtual bool isInitialized() const = 0;
    virtual void showMediationDebugger() = 0;

    // ---- privacy
    virtual bool hasUserConsent() const = 0;
    virtual void setHasUserConsent(bool consent) = 0;
    // The SDK's own consent dialog (its user service); the answer stays with the SDK.
    virtual void showConsentDialog() = 0;

    // ---- banners, by ad unit id. Show and hide may come before the view has an ad.
    virtual void createBanner(const std::string& unit, AdViewPosition position) = 0;
    virtual void setBannerExtraParameter(const std::string& unit, const std::string& key, const std::string& value) = 0;
    virtual void setBannerBackgroundColor(const std::string& unit, AdColor color) = 0;
    virtual void showBanner(const std::string& unit) = 0;
    virtual void hideBanner(const std::string& unit) = 0;
    virtual void destroyBanner(const std::string& unit) = 0;

    // ---- medium rectangle
    virtual void createMRec(const std::string& unit, AdViewPosition position) = 0;
    virtual void showMRec(const std::string& unit) = 0;
    virtual void hideMRec(const std::string& unit) = 0;
    virtual void destroyMRec(const std::string& unit) = 0;

    // ---- full-screen formats. An empty placement or custom data means none.
    virtual void loadInterstitial(const std::string& unit) = 0;
    virtual bool isInterstitialReady(const std::string& unit) const = 0;
    virtual void showInterstitial(const std::string& unit, const std::string& placement,
                                  const std::string& customData) = 0;

    virtual void loadRewardedAd(const std::string& unit) = 0;
    virtual bool isRewardedAdReady(const std::string& unit) const = 0;
    virtual void showRewardedAd(const std::string& unit, const std::string& placement,
                                const std::string& customData) = 0;

    virtual void loadAppOpenAd(const std::string& unit) = 0;
    virtual bool isAppOpenAdReady(const std::string& unit) const = 0;
    virtual void showAppOpenAd(const std::string& unit, const std::string& placement,
                               const std::string& customData) = 0;

    // ---- events; only the SDK raises them.
    StaticEvent<const SdkConfiguration&> sdkInitializedEvent;
    AdViewEvents bannerEvents;
    AdViewEvents mrecEvents;
    FullScreenAdEvents interstitialEvents;
    RewardedAdEvents rewardedEvents;
    FullScreenAdEvents appOpenEvents;
};

}  // namespace sl
