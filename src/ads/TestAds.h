#pragma once
// A developer screen whose buttons each drive one ad operation, and which logs every reward a
// rewarded video earns while it is open.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/StaticEvent.h"

class TestAds : public sl::Component {
public:
    void showbanner();
    void showbanner(int index);
    void hidebanner();
    void showmRecbanner();
    void hidemRecbanner();
    void showInterstitial();
    void showInterstitial(int index);
    void showrewardedVideo();
    void showrewardedVideoWithparameter();

    void onEnable() override;
    void onDisable() override;

private:
    void rewardedVideoGrant(const std::string& placement);

    sl::Subscription rewardGranted_;
};
