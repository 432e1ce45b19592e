/*
 * Converts ad formats, view anchors and error codes to and from text. One constant table per enum
 * serves both directions through nameIn and valueIn, so a new enumerator needs its row here to be
 * written and read by name. Reading ignores letter case, while writing gives the table's own
 * spelling. Error codes alone fall back to decimal numbers, so an unnamed code survives a round
 * trip.
 */
#include "platform/adsdk/AdTypes.h"

#include <array>
#include <cctype>
#include <charconv>
#include <utility>

namespace sl {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter because tolower is undefined for a negative char, which a non-ASCII byte
    // can be.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

constexpr std::array<std::pair<AdFormat, const char*>, 5> kFormats{{
    {AdFormat::Banner, "banner"},
    {AdFormat::MRec, "mrec"},
    {AdFormat::Interstitial, "interstitial"},
    {AdFormat::Rewarded, "rewarded"},
    {AdFormat::AppOpen, "appopen"},
}};

constexpr std::array<std::pair<AdViewPosition, const char*>, 9> kPositions{{
    {AdViewPosition::TopLeft, "TopLeft"},
    {AdViewPosition::TopCenter, "TopCenter"},
    {AdViewPosition::TopRight, "TopRight"},
    {AdViewPosition::CenterLeft, "CenterLeft"},
    {AdViewPosition::Centered, "Centered"},
    {AdViewPosition::CenterRight, "CenterRight"},
    {AdViewPosition::BottomLeft, "BottomLeft"},
    {AdViewPosition::BottomCenter, "BottomCenter"},
    {AdViewPosition::BottomRight, "BottomRight"},
}};

constexpr std::array<std::pair<AdErrorCode, const char*>, 12> kErrorCodes{{
    {AdErrorCode::Unspecified, "Unspecified"},
    {AdErrorCode::NoFill, "NoFill"},
    {AdErrorCode::AdLoadFailed, "AdLoadFailed"},
    {AdErrorCode::AdDisplayFailed, "AdDisplayFailed"},
    {AdErrorCode::NetworkError, "NetworkError"},
    {AdErrorCode::NetworkTimeout, "NetworkTimeout"},
    {AdErrorCode::NoNetwork, "NoNetwork"},
    {AdErrorCode::FullscreenAdAlreadyShowing, "FullscreenAdAlreadyShowing"},
    {AdErrorCode::FullscreenAdNotReady, "FullscreenAdNotReady"},
    {AdErrorCode::FullscreenAdInvalidViewController, "FullscreenAdInvalidViewController"},
    {AdErrorCode::DontKeepActivitiesEnabled, "DontKeepActivitiesEnabled"},
    {AdErrorCode::InvalidAdUnitId, "InvalidAdUnitId"},
}};

template <class Table, class Value>
const char* nameIn(const Table& table, Value v) {
    for (auto& [value, name] : table)
        if (value == v) return name;
    // A value without a row gives null, which errorCodeName turns into a number and the other two
    // name functions pass on.
    return nullptr;
}

template <class Table>
auto valueIn(const Table& table, std::string_view name) -> std::optional<typename Table::value_type::first_type> {
    for (auto& [value, n] : table)
        if (equalsIgnoringCase(n, name)) return value;
    return std::nullopt;
}

}  // namespace

const char* adFormatName(AdFormat f) { return nameIn(kFormats, f); }

std::optional<AdFormat> parseAdFormat(std::string_view name) { return valueIn(kFormats, name); }

const char* adViewPositionName(AdViewPosition p) { return nameIn(kPositions, p); }

std::optional<AdViewPosition> parseAdViewPosition(std::string_view name) { return valueIn(kPositions, name); }

std::string errorCodeName(AdErrorCode code) {
    if (const char* n = nameIn(kErrorCodes, code)) return n;
    return std::to_string(static_cast<int>(code));
}

std::optional<AdErrorCode> parseErrorCode(std::string_view text) {
    // Names are tried first, then digits: "nofill" and "204" both give NoFill.
    if (auto named = valueIn(kErrorCodes, text)) return named;
    int number = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, number);
    // The number must fill the whole text, so "12x" is refused, as are empty text, a leading plus
    // sign and values too large for int.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return static_cast<AdErrorCode>(number);
}

}  // namespace sl
