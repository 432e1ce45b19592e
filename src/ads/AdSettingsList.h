#pragma once
// Every setting of the ad service, written once. The fields on AdsManager, the settings read
// from the file, the checks on each value, the copy onto the service and what scripts see are
// all generated from this list, so a setting cannot be added to one of them and forgotten in
// another.
//
//   X(name, type, rule, presence, default, view)
//     name      the field on AdsManager and, spelt the same, the key in the settings file
//     type      its C++ type on the service
//     rule      how the file's value is read and checked: a reader in AdsSettings.cpp
//                 key      the SDK key: 86 letters, digits and hyphens
//                 text     a non-empty text
//                 ids      a list of non-empty texts
//                 anchor   one screen anchor by name
//                 anchors  a list of screen anchors
//                 flag     true or false
//                 seconds  a number of seconds
//     presence  Required: the file must hold it; Optional: left out, the service keeps its default
//     default   what a new AdsManager holds before the file is applied
//     view      Scripted: registered, so scripts and the scene validator see it. The key stays
//               unregistered so that no script can print it; the anchors because the
//               registration has no kind for a screen anchor.
//
// The list is in the order of the packaged file, which is also the order the file is checked in.

#include <string>
#include <vector>

#include "platform/adsdk/AdTypes.h"

struct AdSetting {
    enum Presence { Required, Optional };
    enum View { Scripted, Unscripted };
};

// clang-format off
#define SL_AD_SETTINGS(X)                                                                                    \
    X(applovin_SDK_key,             std::string,                      key,     Required, {},    Unscripted) \
    X(applovin_AppopenAd_Id,        std::string,                      text,    Required, {},    Scripted)   \
    X(applovin_Banner_Id,           std::vector<std::string>,         ids,     Required, {},    Scripted)   \
    X(applovin_BannerPosition,      std::vector<sl::AdViewPosition>,  anchors, Required, {},    Unscripted) \
    X(applovin_mRecBanner_Id,       std::string,                      text,    Required, {},    Scripted)   \
    X(applovin_mRecBanner_Position, sl::AdViewPosition,               anchor,  Required,                    \
      sl::AdViewPosition::CenterLeft,                                                            Unscripted) \
    X(applovin_Interstitial_Id,     std::vector<std::string>,         ids,     Required, {},    Scripted)   \
    X(applovin_RewardedVideo_Id,    std::string,                      text,    Required, {},    Scripted)   \
    X(rateUsLink,                   std::string,                      text,    Required, {},    Scripted)   \
    X(moreAppsLink,                 std::string,                      text,    Required, {},    Scripted)   \
    X(PrivacyPolicyURL,             std::string,                      text,    Required, {},    Scripted)   \
    X(isTestingAds,                 bool,                             flag,    Optional, false, Scripted)   \
    X(debugLogEnable,               bool,                             flag,    Optional, false, Scripted)   \
    X(ForceUseGDPRDialoge,          bool,                             flag,    Optional, false, Scripted)   \
    X(sceneLoadDelayTime,           float,                            seconds, Optional, 14,    Scripted)   \
    X(checkInternetConnection,      bool,                             flag,    Optional, false, Scripted)   \
    X(isShowLoadingAdSplash,        bool,                             flag,    Optional, true,  Scripted)   \
    X(isShowBanner_mRec_BG,         bool,                             flag,    Optional, true,  Scripted)
// clang-format on
