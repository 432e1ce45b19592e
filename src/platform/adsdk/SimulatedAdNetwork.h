#pragma once
// The ad SDK without a network: a local stand-in that loads, fails, shows and reports the way the
// mediation client does, driven by real time, and steerable by tests and scripts.
//
// Time. The network keeps its own notion of real time, moved on by update(realTime); as a world
// system it calls update itself at the start of every frame (onInput). Calls made between two
// updates are stamped with the time of the last one. Every event caused during a frame is queued
// and delivered by the next update, in the order it was caused; events caused by a handler while
// the queue is being delivered wait for the update after that.
//
// Loading. Every load request is counted. A request for a unit that is already loading is folded
// into that load, and one for a unit that already holds an ad keeps that ad; otherwise the unit
// loads for its latency (0.5 s unless set) and then reports loaded or failed. Whether it fails is
// settled when the request arrives: a pending makeReady wins, then failNext, then failAlways
// (per unit, then for all units), then a fill switched off (NoFill); otherwise it loads. Creating
// a banner or MREC view is its load request. Loads do not wait for the SDK to be initialised.
//
// Start-up. initializeSdk() without a key is refused with a log line. With one, the SDK reports
// itself initialised after the same latency; calls made while that is running fold into it, and
// each call after it has finished reports initialised once more at the next frame boundary.
//
// Showing. A full-screen ad is shown only when its unit holds an ad and no other full-screen ad is
// on screen; otherwise the display fails (FullscreenAdNotReady / FullscreenAdAlreadyShowing).
// Showing uses the ad up, so the unit must load again. A rewarded video counts down
// rewardedVideoLength() real seconds and earns its reward when the count reaches 0; closing it
// earlier earns nothing. Banner and MREC views are shown or hidden as asked, loaded or not.
//
// In a world it is owned as a service and also registered under AdSdk, so that game code asks
// for the interface only:
//     auto* net = world.addService(std::make_unique<SimulatedAdNetwork>(world.log()));
//     world.setService<AdSdk>(net);
//
// Single-threaded: the game's main thread only.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/adsdk/AdOverlays.h"
#include "platform/adsdk/AdSdk.h"
#include "platform/core/DebugLog.h"
#include "platform/core/World.h"

namespace sl {

class SimulatedAdNetwork final : public AdSdk, public WorldSystem {
public:
    static constexpr double kDefaultLatency = 0.5;
    static constexpr double kDefaultRewardedVideoLength = 15;
    // Scripts and tests name every unit at once with this id.
    static constexpr const char* kAllUnits = "all";

    explicit SimulatedAdNetwork(DebugLog& log);

    // ---- AdSdk
    void setSdkKey(const std::string& key) override;
    void initializeSdk() override;
    bool isInitialized() const override { return initialized_; }
    void showMediationDebugger() override;

    bool hasUserConsent() const override { return hasUserConsent_; }
    void setHasUserConsent(bool consent) override;
    void showConsentDialog() override;

    void createBanner(const std::string& unit, AdViewPosition position) override;
    void setBannerExtraParameter(const std::string& unit, const std::string& key, const std::string& value) override;
    void setBannerBackgroundColor(const std::string& unit, AdColor color) override;
    void showBanner(const std::string& unit) override;
    void hideBanner(const std::string& unit) override;
    void destroyBanner(const std::string& unit) override;

    void createMRec(const std::string& unit, AdViewPosition position) override;
    void showMRec(const std::string& unit) override;
    void hideMRec(const std::string& unit) override;
    void destroyMRec(const std::string& unit) override;

    void loadInterstitial(const std::string& unit) override;
    bool isInterstitialReady(const std::string& unit) const override;
    void showInterstitial(const std::string& unit, const std::string& placement,
                          const std::string& customData) override;

    void loadRewardedAd(const std::string& unit) override;
    bool isRewardedAdReady(const std::string& unit) const override;
    void showRewardedAd(const std::string& unit, const std::string& placement, const std::string& customData) override;

    void loadAppOpenAd(const std::string& unit) override;
    bool isAppOpenAdReady(const std::string& unit) const override;
    void showAppOpenAd(const std::string& unit, const std::string& placement, const std::string& customData) override;

    // ---- the clock
    // Moves the network to `realTime` (seconds; never backwards): finishes due loads, runs the
    // rewarded countdown, then delivers every event queued before this call.
    void update(double realTime);
    void onInput(World& world) override;
    double now() const { return now_; }

    // ---- steering (tests, scripts). `unit` may be kAllUnits.
    void setLatency(double seconds);
    void setLatency(const std::string& unit, double seconds);
    // Off: every load fails with NoFill. On: also forgets every failure set by failNext/failAlways.
    void setFill(bool fill);
    void failNext(const std::string& unit, AdErrorCode code);
    void failAlways(const std::string& unit, AdErrorCode code);
    // Forgets the unit's failures; a unit that is loading holds its ad at once (the loaded event
    // follows at the next frame boundary), any other unit's next load succeeds.
    void makeReady(const std::string& unit);
    void setConsentDialogState(ConsentDialogState state) { consentState_ = state; }
    void setReward(AdReward reward) { reward_ = std::move(reward); }
    void setRewardedVideoLength(double seconds) { rewardedLength_ = seconds; }
    double rewardedVideoLength() const { return rewardedLength_; }

    // ---- the player's side of the overlays
    // Closes what covers the screen: the full-screen ad, else the consent dialog (answer left
    // unchanged), else the debugger. False when nothing was there.
    bool closeShown();
    // A rewarded video on screen is watched to its end (reward earned) and closed; any other
    // full-screen ad is closed. False when no full-screen ad was on screen.
    bool watchShown();
    // A tap on the full-screen ad (its clicked event). False when none was on screen.
    bool clickShown();
    void answerConsentDialog(bool consent);
    void closeMediationDebugger();

    // ---- what is on screen
    // "none", or "interstitial UNIT", "rewarded UNIT", "appopen UNIT".
    std::string shownDescription() const;
    // True while anything takes every touch: a full-screen ad, the consent dialog, the debugger.
    bool fullScreenShown() const;
    bool bannerShown(const std::string& unit) const;
    bool mrecShown() const;
    bool consentDialogShown() const { return consentDialogOpen_; }
    bool mediationDebuggerShown() const { return debuggerOpen_; }
    AdOverlays overlays() const;

    // ---- what the network was asked
    // Load requests for one unit of a format, or (kAllUnits) for every unit of it.
    int requestCount(AdFormat format, const std::string& unit) const;
    // Every call of the AdSdk interface, queries included.
    int callCount() const { return calls_; }
    bool hasSdkKey() const { return !sdkKey_.empty(); }

private:
    enum class LoadState { NotLoaded, Loading, Ready, Failed };

    struct UnitControl {
        std::optional<double> latency;
        std::optional<AdErrorCode> failNext;
        std::optional<AdErrorCode> failAlways;
        bool succeedNext = false;
    };

    struct Unit {
        AdFormat format = AdFormat::Banner;
        std::string id;
        LoadState state = LoadState::NotLoaded;
        int requests = 0;
        double loadDue = 0;
        uint64_t loadOrder = 0;
        std::optional<AdErrorCode> loadFailure;  // outcome of the running load
        AdErrorCode lastError = AdErrorCode::Unspecified;
        // banner and MREC views
        bool created = false;
        bool shown = false;
        AdViewPosition position = AdViewPosition::BottomCenter;
        AdColor background;
        std::map<std::string, std::string> extraParameters;
    };

    struct Showing {
        AdFormat format = AdFormat::Interstitial;
        std::string unitId;
        std::string placement;
        std::string customData;
        double shownAt = 0;
        bool rewardEarned = false;
    };

    Unit* find(AdFormat format, const std::string& id);
    const Unit* find(AdFormat format, const std::string& id) const;
    Unit& unitFor(AdFormat format, const std::string& id);
    Unit* view(AdFormat format, const std::string& id, const char* call);
    UnitControl& control(const std::string& id) { return controls_[id]; }
    double latencyFor(const std::string& id) const;
    std::optional<AdErrorCode> takeOutcome(const std::string& id);

    void requestLoad(AdFormat format, const std::string& unit);
    void finishLoad(Unit& u);
    void createView(AdFormat format, const std::string& unit, AdViewPosition position);
    void destroyView(AdFormat format, const std::string& unit);
    bool isReady(AdFormat format, const std::string& unit) const;
    void show(AdFormat format, const std::string& unit, const std::string& placement, const std::string& customData);
    void earnReward();
    void close();

    AdInfo infoFor(AdFormat format, const std::string& unit, const std::string& placement = {}) const;
    AdViewEvents& viewEvents(AdFormat format);
    FullScreenAdEvents& fullScreenEvents(AdFormat format);
    void post(std::function<void()> event) { queue_.push_back(std::move(event)); }
    AdRect viewRect(const Unit& u) const;
    std::string stateText(const Unit& u) const;

    DebugLog& log_;
    double now_ = 0;
    mutable int calls_ = 0;
    uint64_t nextLoadOrder_ = 0;

    std::string sdkKey_;
    bool initialized_ = false;
    bool initializing_ = false;
    double initDue_ = 0;
    ConsentDialogState consentState_ = ConsentDialogState::Unknown;
    bool hasUserConsent_ = false;
    bool consentDialogOpen_ = false;
    bool debuggerOpen_ = false;

    double latency_ = kDefaultLatency;
    bool fill_ = true;
    std::optional<AdErrorCode> failAll_;
    std::map<std::string, UnitControl> controls_;
    AdReward reward_{"reward", 1};
    double rewardedLength_ = kDefaultRewardedVideoLength;

    std::vector<Unit> units_;  // first heard of first
    std::optional<Showing> showing_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace sl
