#pragma once
// Listens to the ad SDK's events while active: logs each one through the ad service, keeps
// interstitials and rewarded videos loaded (retrying failed loads after a growing delay, asking
// again as soon as one has closed or failed to show) and passes earned rewards on as
// AdsManager::RewardedVideoComplete.

#include <array>
#include <string>

#include "platform/adsdk/AdTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/StaticEvent.h"

class AdsManager;

class ApplovinCustomEvents : public sl::Component {
public:
    void onEnable() override;
    void onDisable() override;

private:
    // Every line goes through the ad service's switch.
    void log(const std::string& line) const;

    void On_Banner_AdLoadedEvent(const std::string& adUnitId, const sl::AdInfo& adInfo);
    void On_Banner_AdLoadedFailedEvent(const std::string& adUnitId, const sl::AdErrorInfo& errorInfo);
    void On_mRecBanner_AdLoadedEvent(const std::string& adUnitId, const sl::AdInfo& adInfo);
    void On_mRecBanner_AdLoadedFailedEvent(const std::string& adUnitId, const sl::AdErrorInfo& errorInfo);
    void OnInterstitialLoadedEvent(const std::string& adUnitId, const sl::AdInfo& adInfo);
    void OnInterstitialLoadFailedEvent(const std::string& adUnitId, const sl::AdErrorInfo& errorInfo);
    void OnInterstitialDisplayedEvent(const std::string& adUnitId, const sl::AdInfo& adInfo);
    void OnInterstitialClickedEvent(const std::string& adUnitId, const sl::AdInfo& adInfo);
    void OnInterstitialHiddenEvent(const std::string& adUnitId, const sl::AdInfo& adInfo);
    void OnInterstitialAdFailedToDisplayEvent(const std::string& adUnitId, const sl::AdErrorInfo& errorInfo,
                                              const sl::AdInfo& adInfo);
    void OnRewardedAdLoadedEvent(const std::string& adUnitId, const sl::AdInfo& adInfo);
    void OnRewardedAdLoadFailedEvent(const std::string& adUnitId, const sl::AdErrorInfo& errorInfo);
    void OnRewardedAdDisplayedEvent(const std::string& adUnitId, const sl::AdInfo& adInfo);
    void OnRewardedAdClickedEvent(const std::string& adUnitId, const sl::AdInfo& adInfo);
    void OnRewardedAdRevenuePaidEvent(const std::string& adUnitId, const sl::AdInfo& adInfo);
    void OnRewardedAdHiddenEvent(const std::string& adUnitId, const sl::AdInfo& adInfo);
    void OnRewardedAdFailedToDisplayEvent(const std::string& adUnitId, const sl::AdErrorInfo& errorInfo,
                                          const sl::AdInfo& adInfo);
    void OnRewardedAdReceivedRewardEvent(const std::string& adUnitId, const sl::AdReward& reward,
                                         const sl::AdInfo& adInfo);

    sl::Routine requestInterstital(std::string adUnit, double delay);
    void requestRewardedVideo();

    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;

    std::array<sl::Subscription, 18> subscriptions_;
};
