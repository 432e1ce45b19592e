#pragma once
// The ad service's per-build settings, read from the packaged "Adsmanager" settings file.
//
// The file holds the SDK key, every ad unit id, the anchors, the links and the switches. Ids,
// anchors, links and the key are required; a switch left out keeps the service's own default.
// Anything malformed or missing is a broken build, so loading throws an Error that names the
// file and the field, and start-up stops there.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/adsdk/AdTypes.h"

class AdsManager;

class AdsSettings {
public:
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    static constexpr size_t kSdkKeyLength = 86;

    std::string applovin_SDK_key;
    std::string applovin_AppopenAd_Id;
    std::vector<std::string> applovin_Banner_Id;
    std::vector<sl::AdViewPosition> applovin_BannerPosition;
    std::string applovin_mRecBanner_Id;
    sl::AdViewPosition applovin_mRecBanner_Position = sl::AdViewPosition::CenterLeft;
    std::vector<std::string> applovin_Interstitial_Id;
    std::string applovin_RewardedVideo_Id;
    std::string rateUsLink;
    std::string moreAppsLink;
    std::string PrivacyPolicyURL;

    std::optional<bool> isTestingAds;
    std::optional<bool> debugLogEnable;
    std::optional<bool> ForceUseGDPRDialoge;
    std::optional<float> sceneLoadDelayTime;
    std::optional<bool> checkInternetConnection;
    std::optional<bool> isShowLoadingAdSplash;
    std::optional<bool> isShowBanner_mRec_BG;

    // Host the developers' connectivity probe resolves and pings.
    std::string testPingHost;

    static AdsSettings load(const std::string& path);
    static AdsSettings parse(const std::string& text, const std::string& fileName);

    // The packaged file, unless a test or tool has pointed elsewhere.
    static std::string path();
    static void overridePath(std::optional<std::string> path);

    // Copies every setting onto the service; switches the file leaves out are not touched.
    void applyTo(AdsManager& ads) const;
};
