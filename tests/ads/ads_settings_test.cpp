// The ad settings file: the packaged one loads, and a broken one is refused with the file and
// the field named, without repeating the key.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "AdsFixture.h"
#include "ads/AdsSettings.h"
#include "platform/core/Reflection.h"

namespace sl::test {
namespace {

using nlohmann::json;

// Starts from the packaged settings as a JSON document, changes an entry or two and checks what
// AdsSettings::parse makes of the text: an Error, or settings that applyTo copies into an
// AdsManager. Every call reads the file afresh, so a test edits its own copy and the rest of the
// document stays valid. The setting table near the end is held against the SL_AD_SETTINGS list, so
// neither can grow without the other. Applied values are read back directly from the member and,
// for visible settings, through the reflection registration as well. The final test swaps the
// settings path for the whole process and must put it back.
json packaged() {
    std::ifstream in(AdsSettings::path());
    return json::parse(in);
}

TEST(AdsSettingsTest, PackagedFileHoldsACompleteConfiguration) {
    const AdsSettings s = AdsSettings::load(AdsSettings::path());
    EXPECT_EQ(s.applovin_SDK_key.size(), AdsSettings::kSdkKeyLength);
    EXPECT_FALSE(s.applovin_Banner_Id.empty());
    // Spare anchors are fine, but there have to be at least as many as banner ids.
    EXPECT_GE(s.applovin_BannerPosition.size(), s.applovin_Banner_Id.size());
    EXPECT_GE(s.applovin_Interstitial_Id.size(), 2u);
    EXPECT_FALSE(s.applovin_AppopenAd_Id.empty());
    EXPECT_FALSE(s.PrivacyPolicyURL.empty());
}

// One edit that spoils a valid document, with the field the error must name. The edit is a plain
// function pointer, so the lambdas in the table cannot capture anything.
struct BrokenCase {
    const char* name;
    void (*edit)(json&);
    const char* field;
};

class BrokenSettingsTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenSettingsTest, RefusedNamingFileAndField) {
    json j = packaged();
    // Taken before the edit, because some cases erase or alter this very entry.
    const std::string key = j["applovin_SDK_key"];
    GetParam().edit(j);
    try {
        AdsSettings::parse(j.dump(), "ads-under-test.json");
        // Reached only if parse returns. FAIL records the failure and leaves the test; an
        // exception of another type passes the handler below and fails the test too.
        FAIL() << "accepted";
    } catch (const AdsSettings::Error& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("ads-under-test.json"), std::string::npos) << what;
        // The quotes are part of the search, so a message about "debugLogEnabled" would not pass
        // for one about "debugLogEnable".
        EXPECT_NE(what.find(std::string("\"") + GetParam().field + "\""), std::string::npos) << what;
        EXPECT_EQ(what.find(key.substr(0, 20)), std::string::npos) << "the key leaked: " << what;
    }
}

// Each row breaks one rule. The delays show the ranges: 1e39 fits a double but exceeds the largest
// float, about 3.4e38, while 1e6 fits a float and is refused for its size alone. The last argument
// turns the row's name into the test's name, so names must be unique and hold just letters, digits
// and underscores.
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
                       // Overwrites one character and keeps the length, so that the refusal comes
                       // from the space and not from the length check.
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
                       // The added ids, x0 to x39, are distinct and not empty, which leaves the
                       // length of the list as the reason for refusal.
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
    // A directory exists but is no file to read. On Linux opening one as a stream can succeed,
    // with the failure coming at the first read.
    EXPECT_THROW(AdsSettings::load(::testing::TempDir()), AdsSettings::Error);
    try {
        AdsSettings::load("/nonexistent/ads.json");
        FAIL() << "accepted";
    } catch (const AdsSettings::Error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/ads.json"), std::string::npos);
    }
}

// The expected values are mixed, two switches on, two off and a delay of 14, so an apply that
// wrote false or zero for absent entries would fail.
TEST(AdsSettingsTest, SwitchesLeftOutKeepTheServiceDefaults) {
    json j = packaged();
    for (const char* s : {"isTestingAds", "debugLogEnable", "ForceUseGDPRDialoge", "sceneLoadDelayTime",
                          "checkInternetConnection", "isShowLoadingAdSplash", "isShowBanner_mRec_BG"})
        j.erase(s);
    World world;
    GameObject* o = world.createObject("Ads");
    // Switched off before the component is added, so the manager joins an object that is already
    // inactive.
    o->setActive(false);
    auto* ads = o->addComponent<AdsManager>();
    AdsSettings::parse(j.dump(), "ads.json").applyTo(*ads);
    EXPECT_FALSE(ads->debugLogEnable);
    EXPECT_FALSE(ads->checkInternetConnection);
    EXPECT_FLOAT_EQ(ads->sceneLoadDelayTime, 14);
    EXPECT_TRUE(ads->isShowLoadingAdSplash);
    EXPECT_TRUE(ads->isShowBanner_mRec_BG);
}

// ---- every listed setting, one by one

// A setting as the service holds it, in the text a script reads, one entry per list element.
std::vector<std::string> shown(const std::string& v) { return {v}; }
std::vector<std::string> shown(bool v) { return {v ? "True" : "False"}; }
std::vector<std::string> shown(float v) { return {formatNumber(v)}; }
std::vector<std::string> shown(AdViewPosition v) { return {adViewPositionName(v)}; }
// Lists go through the overload of their element type. Those overloads have to be declared above
// this template, since for types such as bool or std::string a later one would not be found.
template <class T>
std::vector<std::string> shown(const std::vector<T>& v) {
    std::vector<std::string> out;
    // Each element overload returns exactly one entry, so front is valid; an empty list gives an
    // empty result.
    for (const T& e : v) out.push_back(shown(e).front());
    return out;
}

// How the service shows each listed setting, generated from the list so that every entry has one.
using ShownSetting = std::function<std::vector<std::string>(const AdsManager&)>;

// Built on the first call and kept for the rest of the run. The macro uses the listed name both as
// the key and as the member read, so an entry without a matching AdsManager member, or of a type
// no overload of shown takes, does not compile.
const std::map<std::string, ShownSetting>& listed() {
    static const std::map<std::string, ShownSetting> m = {
#define SL_AD_LISTED(name, type, rule, presence, initial, view) \
    {#name, [](const AdsManager& a) { return shown(a.name); }},
        SL_AD_SETTINGS(SL_AD_LISTED)
#undef SL_AD_LISTED
    };
    return m;
}

// The file must hold a required setting; scripts read the visible ones.
enum Need { Required, Optional };
enum View { Visible, Hidden };

// Each probe differs from the service's default, so a setting the parse or the apply passed over
// would show the default instead.
struct SettingCase {
    // Serves as the key in the file, the member in the listed settings and the name looked up in
    // the registration.
    const char* name;
    Need need;
    View view;
    json probe;
    std::vector<std::string> expected;
};

// The test library finds this by argument type, so it must stay in the namespace of SettingCase.
// Without it a failure would print the raw bytes of the case.
void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.name; }

const std::vector<SettingCase>& settingCases() {
    // Six characters and 80 more make 86, which has to be a length parse accepts for a key.
    static const std::string key = "probe-" + std::string(80, 'k');
    // A probe goes into the packaged document alone and must agree with the other entries there:
    // two anchors, for instance, go with at most two packaged banner ids.
    static const std::vector<SettingCase> cases = {
        {"applovin_SDK_key", Required, Hidden, key, {key}},
        {"applovin_AppopenAd_Id", Required, Visible, "probe-appopen", {"probe-appopen"}},
        {"applovin_Banner_Id", Required, Visible, json::array({"probe-banner"}), {"probe-banner"}},
        {"applovin_BannerPosition",
         Required,
         Hidden,
         json::array({"TopRight", "BottomLeft"}),
         {"TopRight", "BottomLeft"}},
        {"applovin_mRecBanner_Id", Required, Visible, "probe-mrec", {"probe-mrec"}},
        {"applovin_mRecBanner_Position", Required, Hidden, "TopCenter", {"TopCenter"}},
        {"applovin_Interstitial_Id",
         Required,
         Visible,
         json::array({"probe-i0", "probe-i1", "probe-i2"}),
         {"probe-i0", "probe-i1", "probe-i2"}},
        {"applovin_RewardedVideo_Id", Required, Visible, "probe-rewarded", {"probe-rewarded"}},
        {"rateUsLink", Required, Visible, "market://details?id=probe", {"market://details?id=probe"}},
        {"moreAppsLink", Required, Visible, "market://search?q=probe", {"market://search?q=probe"}},
        {"PrivacyPolicyURL", Required, Visible, "https://probe.example/privacy", {"https://probe.example/privacy"}},
        {"isTestingAds", Optional, Visible, true, {"True"}},
        {"debugLogEnable", Optional, Visible, true, {"True"}},
        {"ForceUseGDPRDialoge", Optional, Visible, true, {"True"}},
        {"sceneLoadDelayTime", Optional, Visible, 2.5, {"2.5"}},
        {"checkInternetConnection", Optional, Visible, true, {"True"}},
        {"isShowLoadingAdSplash", Optional, Visible, false, {"False"}},
        {"isShowBanner_mRec_BG", Optional, Visible, false, {"False"}},
    };
    return cases;
}

class ListedSettingTest : public ::testing::TestWithParam<SettingCase> {
protected:
    // The world owns the object, so the reference is good for as long as the fixture lives. Each
    // test gets a new fixture and with it a new world.
    AdsManager& freshService() {
        GameObject* o = world.createObject("Ads");
        o->setActive(false);
        return *o->addComponent<AdsManager>();
    }
    World world;
};

TEST(AdsSettingsTest, EveryListedSettingHasACase) {
    std::set<std::string> names;
    for (const SettingCase& c : settingCases()) names.insert(c.name);
    std::set<std::string> fromList;
    for (const auto& [name, read] : listed()) fromList.insert(name);
    // Comparing whole sets catches both a listed setting without a case and a case whose setting
    // has left the list.
    EXPECT_EQ(names, fromList);
}

TEST_P(ListedSettingTest, ParsesAppliesAndShowsThroughTheRegistration) {
    const SettingCase& c = GetParam();
    json j = packaged();
    // Replaces the entry, or adds it where the packaged file leaves an optional setting out.
    j[c.name] = c.probe;
    AdsManager& ads = freshService();
    AdsSettings::parse(j.dump(), "ads.json").applyTo(ads);
    EXPECT_EQ(listed().at(c.name)(ads), c.expected);

    const FieldInfo* f = Reflection::find("AdsManager")->field(c.name);
    if (c.view == Hidden) {
        // The key above all: no script may read it back.
        EXPECT_EQ(f, nullptr) << c.name << " is registered";
        return;
    }
    ASSERT_NE(f, nullptr) << c.name << " is not registered";
    std::vector<std::string> seen;
    // A single value must report size 1 and a list its length, so the three interstitial probes
    // have to come back as three texts in order.
    for (size_t i = 0; i < f->size(ads); ++i) seen.push_back(f->text(ads, i));
    EXPECT_EQ(seen, c.expected);
}

TEST_P(ListedSettingTest, LeftOutIsRefusedOrKeepsTheDefault) {
    const SettingCase& c = GetParam();
    json j = packaged();
    // Does nothing if the entry is already absent, so optional settings need not be in the
    // packaged file.
    j.erase(c.name);
    if (c.need == Required) {
        try {
            AdsSettings::parse(j.dump(), "ads.json");
            FAIL() << "accepted without " << c.name;
        } catch (const AdsSettings::Error& e) {
            // The whole message is compared, for example: ads.json: field "rateUsLink": missing.
            EXPECT_EQ(std::string(e.what()), "ads.json: field \"" + std::string(c.name) + "\": missing");
        }
        return;
    }
    AdsManager& ads = freshService();
    // Read before the apply, so the default is taken from the service itself and not repeated
    // here.
    const std::vector<std::string> initial = listed().at(c.name)(ads);
    AdsSettings::parse(j.dump(), "ads.json").applyTo(ads);
    EXPECT_EQ(listed().at(c.name)(ads), initial);
}

INSTANTIATE_TEST_SUITE_P(Listed, ListedSettingTest, ::testing::ValuesIn(settingCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The template reads whichever file the settings path names, so a broken one stops its creation.
TEST(AdsSettingsTest, TemplateRefusesABrokenFile) {
    const std::string path = ::testing::TempDir() + "broken-ads.json";
    {
        // Has to be read before the path is overridden, as packaged follows the current path.
        json j = packaged();
        j.erase("applovin_RewardedVideo_Id");
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the template reads it.
        std::ofstream(path) << j.dump();
    }
    AdsSettings::overridePath(path);
    World world;
    // EXPECT and not ASSERT, so that a failure still goes on to restore the path below.
    EXPECT_THROW(world.instantiate("Adsmanager"), AdsSettings::Error);
    // Later tests in the same process load from this path and would otherwise look for the deleted
    // file.
    AdsSettings::overridePath(std::nullopt);
    std::remove(path.c_str());
}

}  // namespace
}  // namespace sl::test
