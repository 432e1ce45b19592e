#pragma once
// The process-wide ad service. Every other part of the game reaches it through
// AdsManager::instance(world); it is the only code that talks to the ad SDK.
//
// NOTE: interface first; the ad service's behaviour is filled in by its owner (src/ads).

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/StaticEvent.h"

namespace sl {
class World;
}

class AdsManager : public sl::Component {
public:
    // The live instance; created from the "Adsmanager" template when none exists.
    static AdsManager* instance(sl::World& world);

    static sl::StaticEvent<std::string> RewardedVideoComplete;
    static sl::StaticEvent<std::string> AdImpression_FireBaseEvent;

    void RateUs();
    void MoreApps();
    void PrivacyPolicy();
    void Logs(const std::string& log);

    void Initialize_Banner();
    void ShowBanner();
    void ShowBanner(int index);
    void HideBanner();
    void HideBanner(int index);
    void HideAllBanner();
    void InitializeMRecAds();
    void Show_mRecBanner();
    void Hide_mRecBanner();
    void Request_Interstitial();
    void Request_Interstitial(const std::string& adUnit);
    void ShowInterstitial();
    void ShowInterstitial(int index);
    void RequestRewardedVideo();
    void ShowRewardedVideo(const std::string& placement);
    bool CheckRewardedVideoIsAvailable();
    void DestroyAllAds();
};
