/*
 * Turns the JSON text of the ad settings into a checked AdsSettings and copies it onto the
 * service. Loading reads the text and hands it to parse, which wraps the document in a Reader and
 * expands the setting list so that each listed field is taken by its own rule. Every lookup also
 * records the field name, so the check for unknown keys has to run after the last take. The first
 * problem found throws AdsSettings::Error, so a caller gets a complete set of settings or none.
 * Applying expands the same list again, which keeps reading and copying in step.
 */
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
// Measured with std::string::size, so it counts bytes; non-ASCII text reaches the limit with fewer
// visible characters.
constexpr size_t kMaxTextLength = 2048;
constexpr double kMaxSeconds = 3600;

// A function-local static is built on first use, so an override set during another unit's static
// initialization still finds it constructed.
std::optional<std::string>& pathOverride() {
    static std::optional<std::string> p;
    return p;
}

// Plain ASCII ranges keep the answer independent of the locale and well defined for negative char
// values, which isalnum does not.
bool isKeyCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
}

// Reads one settings file, naming the file and the field in every complaint.
class Reader {
public:
    // Only a reference to root is kept, so the parsed document must outlive the Reader.
    Reader(const json& root, std::string file) : root_(root), file_(std::move(file)) {}

    [[noreturn]] void fail(const std::string& field, const std::string& problem) const {
        throw AdsSettings::Error(file_ + ": field \"" + field + "\": " + problem);
    }

    // The result points into root_ and is null only for an absent optional field. An explicit JSON
    // null counts as present and is then turned down by the rule's type check.
    const json* find(const std::string& field, bool required) {
        known_.insert(field);
        auto it = root_.find(field);
        if (it == root_.end()) {
            if (required) fail(field, "missing");
            return nullptr;
        }
        return &*it;
    }

    // One listed setting: found (or, when optional and left out, empty) and read by its rule.
    template <class T, AdSetting::Presence P>
    AdsSettings::Slot<T, P> take(const std::string& field, T (Reader::*rule)(const std::string&, const json&)) {
        // A missing required field has already thrown inside find, so the dereference in the
        // required branch never meets a null pointer.
        const json* v = find(field, P == AdSetting::Required);
        if constexpr (P == AdSetting::Required) {
            return (this->*rule)(field, *v);
        } else {
            // Absence stays distinct from a value: a switch left out keeps the service's default,
            // while an explicit false overwrites it.
            if (!v) return std::nullopt;
            return (this->*rule)(field, *v);
        }
    }

    // ---- the rules the list names

    // The key is checked for shape only; its value is never repeated in a message.
    std::string key(const std::string& field, const json& v) {
        // Type and emptiness are checked by the text rule first, so the length and character
        // checks work on a real string.
        std::string s = text(field, v);
        if (s.size() != AdsSettings::kSdkKeyLength)
            fail(field, "must be " + std::to_string(AdsSettings::kSdkKeyLength) + " characters long");
        for (char c : s)
            if (!isKeyCharacter(c)) fail(field, "may hold only letters, digits and hyphens");
        return s;
    }

    std::string text(const std::string& field, const json& v) {
        if (!v.is_string()) fail(field, "must be a text");
        std::string s = v.get<std::string>();
        if (s.empty()) fail(field, "must not be empty");
        if (s.size() > kMaxTextLength) fail(field, "is longer than " + std::to_string(kMaxTextLength) + " characters");
        return s;
    }

    // An empty list passes; only the entries and the upper limit are checked.
    std::vector<std::string> ids(const std::string& field, const json& v) {
        if (!v.is_array()) fail(field, "must be a list of texts");
        if (v.size() > kMaxUnits) fail(field, "lists more than " + std::to_string(kMaxUnits) + " ids");
        std::vector<std::string> out;
        for (const json& e : v) {
            // Accepted entries are already in out, so its size is the zero-based index of the one
            // being checked: a bad third id is reported as entry 2.
            if (!e.is_string() || e.get<std::string>().empty() || e.get<std::string>().size() > kMaxTextLength)
                fail(field, "entry " + std::to_string(out.size()) + " must be a non-empty text");
            out.push_back(e.get<std::string>());
        }
        return out;
    }

    sl::AdViewPosition anchor(const std::string& field, const json& v) {
        // A value that is not text and a name that does not parse both fall through to the same
        // message.
        if (v.is_string())
            if (auto p = sl::parseAdViewPosition(v.get<std::string>())) return *p;
        fail(field,
             "must name a screen anchor (TopLeft, TopCenter, TopRight, CenterLeft, Centered, "
             "CenterRight, BottomLeft, BottomCenter, BottomRight)");
    }

    // Lengths are compared later, in parse: three banners with two anchors are refused, with four
    // they pass.
    std::vector<sl::AdViewPosition> anchors(const std::string& field, const json& v) {
        if (!v.is_array()) fail(field, "must be a list of screen anchors");
        if (v.size() > kMaxUnits) fail(field, "lists more than " + std::to_string(kMaxUnits) + " anchors");
        std::vector<sl::AdViewPosition> out;
        for (const json& e : v) out.push_back(anchor(field, e));
        return out;
    }

    bool flag(const std::string& field, const json& v) {
        if (!v.is_boolean()) fail(field, "must be true or false");
        return v.get<bool>();
    }

    // Both ends are inclusive: 0 and 3600 pass, -0.5 and 3600.5 do not.
    float seconds(const std::string& field, const json& v) {
        // Compared as a double: a value past the float range would otherwise read as infinity.
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0 || v.get<double>() > kMaxSeconds)
            fail(field, "must be a number of seconds from 0 to " + std::to_string(int(kMaxSeconds)));
        return float(v.get<double>());
    }

    // Catches a misspelled optional switch, which would otherwise look left out and silently keep
    // its default.
    void rejectUnknown() const {
        for (auto it = root_.begin(); it != root_.end(); ++it)
            if (!known_.count(it.key())) fail(it.key(), "unknown setting");
    }

private:
    const json& root_;
    std::string file_;
    std::set<std::string> known_;
};

template <class T>
void assign(T& to, const T& from) {
    to = from;
}

// Chosen for optional slots, where the plain overload cannot deduce a single T; an empty slot
// leaves the target as it was.
template <class T>
void assign(T& to, const std::optional<T>& from) {
    if (from) to = *from;
}

}  // namespace

std::string AdsSettings::path() {
    if (pathOverride()) return *pathOverride();
    return sl::contentPath("ads.json");
}

// Passing an empty optional goes back to the packaged file.
void AdsSettings::overridePath(std::optional<std::string> path) { pathOverride() = std::move(path); }

AdsSettings AdsSettings::load(const std::string& path) {
    std::string why;
    auto text = sl::readTextFile(path, kMaxFileBytes, why);
    if (!text) throw Error(path + ": cannot read the ad settings file: " + why);
    return parse(*text, path);
}

AdsSettings AdsSettings::parse(const std::string& text, const std::string& fileName) {
    // Repeats the limit for callers that pass text directly instead of going through load.
    if (text.size() > kMaxFileBytes) throw Error(fileName + ": the ad settings file is larger than 1 MB");
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        // Caught ahead of json::exception, its base class. Only the position is reported, since
        // the library's own message quotes the last text it read.
        throw Error(fileName + ": not valid JSON at byte " + std::to_string(e.byte));
    } catch (const json::exception& e) {
        // A number past the range of a double, for one.
        throw Error(fileName + ": not valid JSON (" + e.what() + ")");
    }
    // Without this check an array would be reported as lacking its first required field.
    if (!root.is_object()) throw Error(fileName + ": must hold one object of settings");

    Reader r(root, fileName);
    AdsSettings s;
#define SL_AD_READ(name, type, rule, presence, initial, view) \
    s.name = r.take<type, AdSetting::presence>(#name, &Reader::rule);
    // The member name doubles as the JSON key, so renaming a setting in the list also changes the
    // file format.
    SL_AD_SETTINGS(SL_AD_READ)
#undef SL_AD_READ
    if (s.applovin_BannerPosition.size() < s.applovin_Banner_Id.size())
        r.fail("applovin_BannerPosition",
               "needs an anchor for each of the " + std::to_string(s.applovin_Banner_Id.size()) + " banners");

    // Taken outside the list because the service has no such member, and before rejectUnknown,
    // which would otherwise refuse the key.
    s.testPingHost = r.take<std::string, AdSetting::Required>("testPingHost", &Reader::text);
    r.rejectUnknown();
    return s;
}

void AdsSettings::applyTo(AdsManager& ads) const {
#define SL_AD_APPLY(name, type, rule, presence, initial, view) assign(ads.name, name);
    SL_AD_SETTINGS(SL_AD_APPLY)
#undef SL_AD_APPLY
}
