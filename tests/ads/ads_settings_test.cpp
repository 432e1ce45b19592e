// The ad settings file: the packaged one loads, and a broken one is refused with the file and
// the field named, without repeating the key.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "AdsFixture.h"
#include "ads/AdsSettings.h"

namespace sl::test {
namespace {

using nlohmann::json;

json packaged() {
    std::ifstream in(AdsSettings::path());
    return json::parse(in);
}

TEST(AdsSettingsTest, PackagedFileHoldsACompleteConfiguration) {
    const AdsSettings s = AdsSettings::load(AdsSettings::path());
    EXPECT_EQ(s.applovin_SDK_key.size(), AdsSettings::kSdkKeyLength);
    EXPECT_FALSE(s.applovin_Banner_Id.empty());
    EXPECT_GE(s.applovin_BannerPosition.size(), s.applovin_Banner_Id.size());
    EXPECT_GE(s.applovin_Interstitial_Id.size(), 2u);
    EXPECT_FALSE(s.applovin_AppopenAd_Id.empty());
    EXPECT_FALSE(s.PrivacyPolicyURL.empty());
}

struct BrokenCase {
    const char* name;
    void (*edit)(json&);
    const char* field;
};

class BrokenSettingsTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenSettingsTest, RefusedNamingFileAndField) {
    json j = packaged();
    const std::string key = j["applovin_SDK_key"];
    GetParam().edit(j);
    try {
        AdsSettings::parse(j.dump(), "ads-under-test.json");
        FAIL() << "accepted";
    } catch (const AdsSettings::Error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("ads-under-test.json"), std::string::npos) << what;
        EXPECT_NE(what.find(std::string("\"") + GetParam().field + "\""), std::string::npos) << what;
        EXPECT_EQ(what.find(key.substr(0, 20)), std::string::npos) << "the key leaked: " << what;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenSettingsTest,
    ::testing::Values(
        BrokenCase{"KeyMissing", [](json& j) { j.erase("applovin_SDK_key"); }, "applovin_SDK_key"},
        BrokenCase{"KeyTooShort",
                   [](json& j) { j["applovin_SDK_key"] = j["applovin_SDK_key"].get<std::string>().substr(1); },
                   "applovin_SDK_key"},
        BrokenCase{"KeyWithSpace",
                   [](json& j) {
                       auto k = j["applovin_SDK_key"].get<std::string>();
                       k[10] = ' ';
                       j["applovin_SDK_key"] = k;
                   },
                   "applovin_SDK_key"},
        BrokenCase{"BannerIdsNotAList", [](json& j) { j["applovin_Banner_Id"] = "one"; }, "applovin_Banner_Id"},
        BrokenCase{"EmptyInterstitialId", [](json& j) { j["applovin_Interstitial_Id"][0] = ""; },
                   "applovin_Interstitial_Id"},
        BrokenCase{"TooFewAnchors", [](json& j) { j["applovin_BannerPosition"] = json::array(); },
                   "applovin_BannerPosition"},
        BrokenCase{"UnknownAnchor", [](json& j) { j["applovin_mRecBanner_Position"] = "Middle"; },
                   "applovin_mRecBanner_Position"},
        BrokenCase{"LinkMissing", [](json& j) { j.erase("PrivacyPolicyURL"); }, "PrivacyPolicyURL"},
        BrokenCase{"SwitchNotABoolean", [](json& j) { j["debugLogEnable"] = "yes"; }, "debugLogEnable"},
        BrokenCase{"NegativeDelay", [](json& j) { j["sceneLoadDelayTime"] = -1; }, "sceneLoadDelayTime"},
        BrokenCase{"DelayPastTheFloatRange", [](json& j) { j["sceneLoadDelayTime"] = 1e39; }, "sceneLoadDelayTime"},
        BrokenCase{"DelayOfDays", [](json& j) { j["sceneLoadDelayTime"] = 1e6; }, "sceneLoadDelayTime"},
        BrokenCase{"DelayNotANumber", [](json& j) { j["sceneLoadDelayTime"] = "14"; }, "sceneLoadDelayTime"},
        BrokenCase{"HugeIdList",
                   [](json& j) {
                       for (int i = 0; i < 40; ++i) j["applovin_Interstitial_Id"].push_back("x" + std::to_string(i));
                   },
                   "applovin_Interstitial_Id"},
        BrokenCase{"IdNotAText", [](json& j) { j["applovin_RewardedVideo_Id"] = 42; }, "applovin_RewardedVideo_Id"},
        BrokenCase{"AnchorNotAText", [](json& j) { j["applovin_BannerPosition"][0] = 3; }, "applovin_BannerPosition"},
        BrokenCase{"MisspelledSetting", [](json& j) { j["debugLogEnabled"] = true; }, "debugLogEnabled"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdsSettingsTest, UnreadableOrMalformedFileIsNamed) {
    EXPECT_THROW(AdsSettings::parse("{ \"applovin_SDK_key\": ", "half.json"), AdsSettings::Error);
    // A number too large for a double is a library error of another kind than a syntax error.
    EXPECT_THROW(AdsSettings::parse("{ \"sceneLoadDelayTime\": 1e400 }", "overflow.json"), AdsSettings::Error);
    EXPECT_THROW(AdsSettings::load(::testing::TempDir()), AdsSettings::Error);
    try {
        AdsSettings::load("/nonexistent/ads.json");
        FAIL() << "accepted";
    } catch (const AdsSettings::Error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/ads.json"), std::string::npos);
    }
}

TEST(AdsSettingsTest, SwitchesLeftOutKeepTheServiceDefaults) {
    json j = packaged();
    for (const char* s : {"isTestingAds", "debugLogEnable", "ForceUseGDPRDialoge", "sceneLoadDelayTime",
                          "checkInternetConnection", "isShowLoadingAdSplash", "isShowBanner_mRec_BG"})
        j.erase(s);
    World world;
    GameObject* o = world.createObject("Ads");
    o->setActive(false);
    auto* ads = o->addComponent<AdsManager>();
    AdsSettings::parse(j.dump(), "ads.json").applyTo(*ads);
    EXPECT_FALSE(ads->debugLogEnable);
    EXPECT_FALSE(ads->checkInternetConnection);
    EXPECT_FLOAT_EQ(ads->sceneLoadDelayTime, 14);
    EXPECT_TRUE(ads->isShowLoadingAdSplash);
    EXPECT_TRUE(ads->isShowBanner_mRec_BG);
}

// The template reads whichever file the settings path names, so a broken one stops its creation.
TEST(AdsSettingsTest, TemplateRefusesABrokenFile) {
    const std::string path = ::testing::TempDir() + "broken-ads.json";
    {
        json j = packaged();
        j.erase("applovin_RewardedVideo_Id");
        std::ofstream(path) << j.dump();
    }
    AdsSettings::overridePath(path);
    World world;
    EXPECT_THROW(world.instantiate("Adsmanager"), AdsSettings::Error);
    AdsSettings::overridePath(std::nullopt);
    std::remove(path.c_str());
}

}  // namespace
}  // namespace sl::test
