#pragma once
// The values that travel between the game and the ad SDK: formats, anchors, error codes, the
// ad info and error info that come with every event, and the SDK's start-up configuration.

#include <optional>
#include <string>
#include <string_view>

namespace sl {

enum class AdFormat { Banner, MRec, Interstitial, Rewarded, AppOpen };

// Lower-case names as scripts write them: "banner", "mrec", "interstitial", "rewarded", "appopen".
const char* adFormatName(AdFormat f);
std::optional<AdFormat> parseAdFormat(std::string_view name);

// The nine screen anchors of banner and MREC views.
enum class AdViewPosition {
    TopLeft,
    TopCenter,
    TopRight,
    CenterLeft,
    Centered,
    CenterRight,
    BottomLeft,
    BottomCenter,
    BottomRight,
};

// Settings files name anchors as the SDK does: "TopLeft", "TopCenter", ..., "Centered", ...
const char* adViewPositionName(AdViewPosition p);
std::optional<AdViewPosition> parseAdViewPosition(std::string_view name);

// The SDK's error codes. Codes the SDK does not name can arrive too, so any int is a valid value;
// errorCodeName gives the decimal number for those.
enum class AdErrorCode : int {
    Unspecified = -1,
    NoFill = 204,
    AdLoadFailed = -5001,
    AdDisplayFailed = -4205,
    NetworkError = -1000,
    NetworkTimeout = -1001,
    NoNetwork = -1009,
    FullscreenAdAlreadyShowing = -23,
    FullscreenAdNotReady = -24,
    FullscreenAdInvalidViewController = -25,
    DontKeepActivitiesEnabled = -5602,
    InvalidAdUnitId = -5603,
};

// "NoFill", "NetworkTimeout", ... or the decimal number of an unnamed code.
std::string errorCodeName(AdErrorCode code);
// A symbolic name (any letter case) or a decimal number; nothing for anything else.
std::optional<AdErrorCode> parseErrorCode(std::string_view text);

struct AdErrorInfo {
    AdErrorCode code = AdErrorCode::Unspecified;
    std::string message;
};

struct AdInfo {
    std::string adUnitId;
    AdFormat format = AdFormat::Banner;
    std::string networkName;
    // Empty when the show request carried no placement, and for load events.
    std::string placement;
    double revenue = 0;
};

struct AdReward {
    std::string label;
    int amount = 0;
};

// Whether a consent dialog is required where the user is, as the SDK learns it at start-up.
enum class ConsentDialogState { Unknown, Applies, DoesNotApply };

struct SdkConfiguration {
    ConsentDialogState consentDialogState = ConsentDialogState::Unknown;
};

struct AdColor {
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const AdColor&) const = default;
};

// Screen rectangles in reference pixels, origin top left, y down.
struct AdRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    bool operator==(const AdRect&) const = default;
};

}  // namespace sl
