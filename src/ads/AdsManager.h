#pragma once
// The process-wide ad service. Every other part of the game reaches it through
// AdsManager::instance(world); it is the only code that talks to the ad SDK.
//
// It runs the boot scene (connectivity check, SDK start, consent, the start-up sequence that
// prepares every format, the move to the main menu), owns the banner, MREC, interstitial,
// rewarded and app-open calls, and watches the application's focus for the app-open ad. Its
// settings come from the packaged "Adsmanager" template (see AdsSettings).

#include <chrono>
#include <string>
#include <vector>

#include "ads/AdSettingsList.h"
#include "platform/adsdk/AdTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Handle.h"
#include "platform/core/Routine.h"
#include "platform/core/StaticEvent.h"

namespace sl {
class AdSdk;
class GameObject;
class World;
}  // namespace sl

class AdsManager : public sl::Component {
public:
    // The live instance; created from the "Adsmanager" template when none exists.
    static AdsManager* instance(sl::World& world);

    // Raised with the placement when a rewarded video has earned its reward.
    static sl::StaticEvent<std::string> RewardedVideoComplete;
    // Raised with the format name whenever an ad is put on screen.
    static sl::StaticEvent<std::string> AdImpression_FireBaseEvent;

    // ---- settings, as AdSettingsList.h lists them (applied from the settings file)
#define SL_AD_FIELD(name, type, rule, presence, initial, view) type name = initial;
    SL_AD_SETTINGS(SL_AD_FIELD)
#undef SL_AD_FIELD

    // ---- the interface drawn around the ads, built with the service by its template
    sl::ObjRef internetStatusDialoge;
    sl::ObjRef LoadingAd_Splash;
    sl::ObjRef bannerBack;
    sl::ObjRef mRecBack;

    // ---- links and logging
    void RateUs();
    void MoreApps();
    void PrivacyPolicy();
    void Logs(const std::string& log);

    // ---- formats
    void Initialize_Banner();
    void ShowBanner();
    void ShowBanner(int index);
    void HideBanner();
    void HideBanner(int index);
    void HideAllBanner();
    void InitializeMRecAds();
    void Show_mRecBanner();
    void Hide_mRecBanner();
    // Starts the routine that loads every interstitial unit in turn, one a real second.
    void Request_Interstitial();
    void Request_Interstitial(const std::string& adUnit);
    void ShowInterstitial();
    void ShowInterstitial(int index);
    void RequestRewardedVideo();
    void ShowRewardedVideo(const std::string& placement);
    bool CheckRewardedVideoIsAvailable();
    void DestroyAllAds();

    // ---- boot and app-open ad
    bool CheckInternetStatus();
    // Bound to the no-internet dialog's retry button, with the dialog's status indicator.
    void RecheckInternetConnection(sl::GameObject* connected);
    void LoadAppOpenAd();
    void ShowAppOpenAd();
    void OnAppOpenDismissedEvent(const std::string& adUnitId, const sl::AdInfo& adInfo);
    // The show hid the banners first; with no ad on screen no close will bring them back.
    void OnAppOpenFailedToDisplayEvent(const std::string& adUnitId, const sl::AdErrorInfo& errorInfo,
                                       const sl::AdInfo& adInfo);

    void onCreate() override;
    void onStart() override;
    void onFocus(bool focused) override;

private:
    // Registered and not on its way out, in this world.
    static bool isLive(const sl::World& world);

    sl::AdSdk* sdk() const;

    void SetBannerImageSize();
    float GetBannerSize(int size) const;
    float screenDpi() const;

    void StartInitializationProcessOfAds();
    void CheckForInternetNonAvailbilityDialoge(bool isActive);
    sl::Routine CheckForInternetNonAvailbilityDialoge_WithDelay(float delay);
    void InitAds();
    void OnSdkInitialized(const sl::SdkConfiguration& configuration);
    sl::Routine initallAds();
    void LoadNextScene();
    sl::Routine internetDialogeDisable(sl::ObjRef obj);

    sl::Routine requestInterstitials(std::vector<std::string> ids);
    sl::Routine showInterStatial(std::string id);
    void showBannerAt(size_t index);
    void showInterstitialUnit(const std::string& id);
    void setBackdrop(const sl::ObjRef& backdrop, bool active);

    static sl::Handle<AdsManager> Instance;

    bool didBecomeUnfocused = false;
    std::chrono::system_clock::time_point timeAppBecameUnfocused{};  // local clock

    sl::Subscription sdkInitialized_;
    sl::Subscription appOpenHidden_;
    sl::Subscription appOpenDisplayFailed_;
};
