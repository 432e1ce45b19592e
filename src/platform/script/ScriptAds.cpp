/*
 * Runs one ads line of a script against the simulated network. Expressions are answered first and
 * return their value as text; commands change the network and return an empty string. Unknown
 * words and wrong usage are thrown as ScriptError.
 */
#include "platform/script/ScriptAds.h"

#include <cmath>

#include "platform/adsdk/AdOverlays.h"
#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/core/Reflection.h"
#include "platform/script/ScriptRunner.h"

namespace sl {

std::string runAdsScript(SimulatedAdNetwork& ads, const std::vector<std::string>& a, bool isExpression) {
    // The count includes the command word itself, so "ads ready UNIT" needs 2. Extra words are
    // refused as well as missing ones.
    auto need = [&](size_t n, const char* usage) {
        if (a.size() != n) throw ScriptError(std::string("usage: ") + usage);
    };
    if (a.empty()) throw ScriptError("usage: ads ready|fail|latency|fill|close|watch ...");
    const std::string& what = a[0];
    if (isExpression) {
        if (what == "shown") return ads.shownDescription();
        if (what == "mrec") return ads.mrecShown() ? "True" : "False";
        if (what == "banner") return ads.bannerShown(a.at(1)) ? "True" : "False";
        if (what == "rect") {
            const std::string& which = a.at(1);
            if (which != "banner" && which != "mrec") throw ScriptError("usage: ads rect banner|mrec");
            const AdFormat format = which == "banner" ? AdFormat::Banner : AdFormat::MRec;
            // Gives x, y, width and height of the first overlay of that format, parted by spaces,
            // or "none" when no such overlay is up.
            for (const AdViewOverlay& v : ads.overlays().views)
                if (v.format == format)
                    return formatNumber(v.rect.x) + " " + formatNumber(v.rect.y) + " " + formatNumber(v.rect.width) +
                           " " + formatNumber(v.rect.height);
            return "none";
        }
        if (what == "requests") {
            auto format = parseAdFormat(a.at(1));
            if (!format) throw ScriptError("unknown ad format '" + a.at(1) + "'");
            return std::to_string(ads.requestCount(*format, a.at(2)));
        }
        throw ScriptError("unknown ads expression '" + what + "'");
    }
    if (what == "ready") {
        need(2, "ads ready UNIT");
        ads.makeReady(a[1]);
    } else if (what == "fail") {
        need(3, "ads fail UNIT CODE");
        auto code = parseErrorCode(a[2]);
        if (!code) throw ScriptError("unknown ad error code '" + a[2] + "'");
        ads.failAlways(a[1], *code);
    } else if (what == "latency") {
        need(2, "ads latency S");
        float s;
        // The parse must come first, as it is what sets the number. Not-a-number and infinity are
        // then refused, and the range runs from 0 up to but not including 1e7.
        if (!detail::parseFloat(a[1], s) || !std::isfinite(s) || s < 0 || s >= 1e7)
            throw ScriptError("ads latency wants seconds, not '" + a[1] + "'");
        ads.setLatency(s);
    } else if (what == "fill") {
        need(2, "ads fill on|off");
        // Both words are checked so that a misspelt "on" is an error and not silently "off".
        if (a[1] != "on" && a[1] != "off") throw ScriptError("usage: ads fill on|off");
        ads.setFill(a[1] == "on");
    } else if (what == "close") {
        need(1, "ads close");
        ads.closeShown();
    } else if (what == "watch") {
        need(1, "ads watch");
        ads.watchShown();
    } else {
        throw ScriptError("unknown ads command '" + what + "'");
    }
    return "";
}

}  // namespace sl
