#include "ads/AdsSettings.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "ads/AdsManager.h"
#include "platform/core/ContentDir.h"
#include "platform/core/TextFile.h"

namespace {

using nlohmann::json;

// Bounds that no real configuration comes near; past them the file is broken, not big.
constexpr size_t kMaxFileBytes = 1u << 20;
constexpr size_t kMaxUnits = 32;  // banner or interstitial ids in one list
constexpr size_t kMaxTextLength = 2048;
constexpr double kMaxSeconds = 3600;

std::optional<std::string>& pathOverride() {
    static std::optional<std::string> p;
    return p;
}

// Reads one settings file, naming the file and the field in every complaint.
class Reader {
public:
    Reader(const json& root, std::string file) : root_(root), file_(std::move(file)) {}

    [[noreturn]] void fail(const std::string& field, const std::string& problem) const {
        throw AdsSettings::Error(file_ + ": field \"" + field + "\": " + problem);
    }

    const json* find(const std::string& field, bool required) {
        known_.insert(field);
        auto it = root_.find(field);
        if (it == root_.end()) {
            if (required) fail(field, "missing");
            return nullptr;
        }
        return &*it;
    }

    std::string text(const std::string& field, bool mayBeEmpty = false) {
        const json& v = *find(field, true);
        if (!v.is_string()) fail(field, "must be a text");
        std::string s = v.get<std::string>();
        if (s.empty() && !mayBeEmpty) fail(field, "must not be empty");
        if (s.size() > kMaxTextLength) fail(field, "is longer than " + std::to_string(kMaxTextLength) + " characters");
        return s;
    }

    std::vector<std::string> texts(const std::string& field) {
        const json& v = *find(field, true);
        if (!v.is_array()) fail(field, "must be a list of texts");
        if (v.size() > kMaxUnits) fail(field, "lists more than " + std::to_string(kMaxUnits) + " ids");
        std::vector<std::string> out;
        for (const json& e : v) {
            if (!e.is_string() || e.get<std::string>().empty() || e.get<std::string>().size() > kMaxTextLength)
                fail(field, "entry " + std::to_string(out.size()) + " must be a non-empty text");
            out.push_back(e.get<std::string>());
        }
        return out;
    }

    sl::AdViewPosition anchor(const std::string& field, const json& v) const {
        if (v.is_string())
            if (auto p = sl::parseAdViewPosition(v.get<std::string>())) return *p;
        fail(field,
             "must name a screen anchor (TopLeft, TopCenter, TopRight, CenterLeft, Centered, "
             "CenterRight, BottomLeft, BottomCenter, BottomRight)");
    }

    std::vector<sl::AdViewPosition> anchors(const std::string& field) {
        const json& v = *find(field, true);
        if (!v.is_array()) fail(field, "must be a list of screen anchors");
        if (v.size() > kMaxUnits) fail(field, "lists more than " + std::to_string(kMaxUnits) + " anchors");
        std::vector<sl::AdViewPosition> out;
        for (const json& e : v) out.push_back(anchor(field, e));
        return out;
    }

    std::optional<bool> flag(const std::string& field) {
        const json* v = find(field, false);
        if (!v) return std::nullopt;
        if (!v->is_boolean()) fail(field, "must be true or false");
        return v->get<bool>();
    }

    std::optional<float> seconds(const std::string& field) {
        const json* v = find(field, false);
        if (!v) return std::nullopt;
        // Compared as a double: a value past the float range would otherwise read as infinity.
        if (!v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() < 0 ||
            v->get<double>() > kMaxSeconds)
            fail(field, "must be a number of seconds from 0 to " + std::to_string(int(kMaxSeconds)));
        return float(v->get<double>());
    }

    void rejectUnknown() const {
        for (auto it = root_.begin(); it != root_.end(); ++it)
            if (!known_.count(it.key())) fail(it.key(), "unknown setting");
    }

private:
    const json& root_;
    std::string file_;
    std::set<std::string> known_;
};

bool isKeyCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

}  // namespace

std::string AdsSettings::path() {
    if (pathOverride()) return *pathOverride();
    return sl::contentPath("ads.json");
}

void AdsSettings::overridePath(std::optional<std::string> path) { pathOverride() = std::move(path); }

AdsSettings AdsSettings::load(const std::string& path) {
    std::string why;
    auto text = sl::readTextFile(path, kMaxFileBytes, why);
    if (!text) throw Error(path + ": cannot read the ad settings file: " + why);
    return parse(*text, path);
}

AdsSettings AdsSettings::parse(const std::string& text, const std::string& fileName) {
    if (text.size() > kMaxFileBytes) throw Error(fileName + ": the ad settings file is larger than 1 MB");
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        throw Error(fileName + ": not valid JSON at byte " + std::to_string(e.byte));
    } catch (const json::exception& e) {
        // A number past the range of a double, for one.
        throw Error(fileName + ": not valid JSON (" + e.what() + ")");
    }
    if (!root.is_object()) throw Error(fileName + ": must hold one object of settings");

    Reader r(root, fileName);
    AdsSettings s;
    // The key is checked for shape only; its value is never repeated in a message.
    s.applovin_SDK_key = r.text("applovin_SDK_key");
    if (s.applovin_SDK_key.size() != kSdkKeyLength)
        r.fail("applovin_SDK_key", "must be " + std::to_string(kSdkKeyLength) + " characters long");
    for (char c : s.applovin_SDK_key)
        if (!isKeyCharacter(c)) r.fail("applovin_SDK_key", "may hold only letters, digits and hyphens");

    s.applovin_AppopenAd_Id = r.text("applovin_AppopenAd_Id");
    s.applovin_Banner_Id = r.texts("applovin_Banner_Id");
    s.applovin_BannerPosition = r.anchors("applovin_BannerPosition");
    if (s.applovin_BannerPosition.size() < s.applovin_Banner_Id.size())
        r.fail("applovin_BannerPosition",
               "needs an anchor for each of the " + std::to_string(s.applovin_Banner_Id.size()) + " banners");
    s.applovin_mRecBanner_Id = r.text("applovin_mRecBanner_Id");
    s.applovin_mRecBanner_Position =
        r.anchor("applovin_mRecBanner_Position", *r.find("applovin_mRecBanner_Position", true));
    s.applovin_Interstitial_Id = r.texts("applovin_Interstitial_Id");
    s.applovin_RewardedVideo_Id = r.text("applovin_RewardedVideo_Id");
    s.rateUsLink = r.text("rateUsLink");
    s.moreAppsLink = r.text("moreAppsLink");
    s.PrivacyPolicyURL = r.text("PrivacyPolicyURL");

    s.isTestingAds = r.flag("isTestingAds");
    s.debugLogEnable = r.flag("debugLogEnable");
    s.ForceUseGDPRDialoge = r.flag("ForceUseGDPRDialoge");
    s.sceneLoadDelayTime = r.seconds("sceneLoadDelayTime");
    s.checkInternetConnection = r.flag("checkInternetConnection");
    s.isShowLoadingAdSplash = r.flag("isShowLoadingAdSplash");
    s.isShowBanner_mRec_BG = r.flag("isShowBanner_mRec_BG");

    s.testPingHost = r.text("testPingHost");
    r.rejectUnknown();
    return s;
}

void AdsSettings::applyTo(AdsManager& ads) const {
    ads.applovin_SDK_key = applovin_SDK_key;
    ads.applovin_AppopenAd_Id = applovin_AppopenAd_Id;
    ads.applovin_Banner_Id = applovin_Banner_Id;
    ads.applovin_BannerPosition = applovin_BannerPosition;
    ads.applovin_mRecBanner_Id = applovin_mRecBanner_Id;
    ads.applovin_mRecBanner_Position = applovin_mRecBanner_Position;
    ads.applovin_Interstitial_Id = applovin_Interstitial_Id;
    ads.applovin_RewardedVideo_Id = applovin_RewardedVideo_Id;
    ads.rateUsLink = rateUsLink;
    ads.moreAppsLink = moreAppsLink;
    ads.PrivacyPolicyURL = PrivacyPolicyURL;
    if (isTestingAds) ads.isTestingAds = *isTestingAds;
    if (debugLogEnable) ads.debugLogEnable = *debugLogEnable;
    if (ForceUseGDPRDialoge) ads.ForceUseGDPRDialoge = *ForceUseGDPRDialoge;
    if (sceneLoadDelayTime) ads.sceneLoadDelayTime = *sceneLoadDelayTime;
    if (checkInternetConnection) ads.checkInternetConnection = *checkInternetConnection;
    if (isShowLoadingAdSplash) ads.isShowLoadingAdSplash = *isShowLoadingAdSplash;
    if (isShowBanner_mRec_BG) ads.isShowBanner_mRec_BG = *isShowBanner_mRec_BG;
}
