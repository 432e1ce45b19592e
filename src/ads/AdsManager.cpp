#include "ads/AdsManager.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

// Placeholder bodies so callers link while the ad service is being written.

sl::StaticEvent<std::string> AdsManager::RewardedVideoComplete;
sl::StaticEvent<std::string> AdsManager::AdImpression_FireBaseEvent;

AdsManager* AdsManager::instance(sl::World& world) {
    if (auto* a = world.findComponent<AdsManager>(true)) return a;
    sl::GameObject* o = world.createObject("Adsmanager");
    world.keepAcrossLoads(o);
    return o->addComponent<AdsManager>();
}

void AdsManager::RateUs() {}
void AdsManager::MoreApps() {}
void AdsManager::PrivacyPolicy() {}
void AdsManager::Logs(const std::string&) {}
void AdsManager::Initialize_Banner() {}
void AdsManager::ShowBanner() {}
void AdsManager::ShowBanner(int) {}
void AdsManager::HideBanner() {}
void AdsManager::HideBanner(int) {}
void AdsManager::HideAllBanner() {}
void AdsManager::InitializeMRecAds() {}
void AdsManager::Show_mRecBanner() {}
void AdsManager::Hide_mRecBanner() {}
void AdsManager::Request_Interstitial() {}
void AdsManager::Request_Interstitial(const std::string&) {}
void AdsManager::ShowInterstitial() {}
void AdsManager::ShowInterstitial(int) {}
void AdsManager::RequestRewardedVideo() {}
void AdsManager::ShowRewardedVideo(const std::string&) {}
bool AdsManager::CheckRewardedVideoIsAvailable() { return false; }
void AdsManager::DestroyAllAds() {}
