/*
 * Turns each button press into one call on the world's ad service, fetched afresh through
 * AdsManager::instance. Rewards come back by a separate path: a subscription held from onEnable to
 * onDisable hands the earned parameter to rewardedVideoGrant, which logs it. The registration at
 * the end binds the operations to the names they can be called by.
 */
#include "ads/TestAds.h"

#include "ads/AdsManager.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

void TestAds::onEnable() {
    // The callback captures this, so the subscription is kept in a member and dropped in
    // onDisable; it must not outlive the component.
    rewardGranted_ =
        AdsManager::RewardedVideoComplete.subscribe([this](const std::string& p) { rewardedVideoGrant(p); });
}

void TestAds::onDisable() { rewardGranted_.reset(); }

// Written straight to the log, so the developer sees rewards even with the ad log switched off.
void TestAds::rewardedVideoGrant(const std::string& placement) {
    world().log().write("Reward granted with parameter : " + placement);
}

void TestAds::showbanner() { AdsManager::instance(world())->ShowBanner(); }
void TestAds::showbanner(int index) { AdsManager::instance(world())->ShowBanner(index); }
void TestAds::hidebanner() { AdsManager::instance(world())->HideAllBanner(); }
void TestAds::showmRecbanner() { AdsManager::instance(world())->Show_mRecBanner(); }
void TestAds::hidemRecbanner() { AdsManager::instance(world())->Hide_mRecBanner(); }
void TestAds::showInterstitial() { AdsManager::instance(world())->ShowInterstitial(); }
void TestAds::showInterstitial(int index) { AdsManager::instance(world())->ShowInterstitial(index); }
void TestAds::showrewardedVideo() { AdsManager::instance(world())->ShowRewardedVideo(""); }
void TestAds::showrewardedVideoWithparameter() { AdsManager::instance(world())->ShowRewardedVideo("giftbox"); }

SL_REGISTER_CLASS(TestAds) {
    // The cast picks one overload, since the bare name of an overloaded method is ambiguous here.
    // Both go in under the same name and differ only in taking an int.
    c.op("showbanner", static_cast<void (TestAds::*)()>(&TestAds::showbanner));
    c.op("showbanner", static_cast<void (TestAds::*)(int)>(&TestAds::showbanner));
    c.op("hidebanner", &TestAds::hidebanner);
    c.op("showmRecbanner", &TestAds::showmRecbanner);
    c.op("hidemRecbanner", &TestAds::hidemRecbanner);
    c.op("showInterstitial", static_cast<void (TestAds::*)()>(&TestAds::showInterstitial));
    c.op("showInterstitial", static_cast<void (TestAds::*)(int)>(&TestAds::showInterstitial));
    c.op("showrewardedVideo", &TestAds::showrewardedVideo);
    c.op("showrewardedVideoWithparameter", &TestAds::showrewardedVideoWithparameter);
}
