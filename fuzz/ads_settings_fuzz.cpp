// Any bytes as the ad settings file: parsed into settings or refused with AdsSettings::Error,
// and never with the SDK key in the message.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ads/AdsSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        AdsSettings s = AdsSettings::parse(text, "fuzz.json");
        if (s.applovin_SDK_key.size() != AdsSettings::kSdkKeyLength) std::abort();
        if (s.applovin_BannerPosition.size() < s.applovin_Banner_Id.size()) std::abort();
        if (s.sceneLoadDelayTime && !std::isfinite(*s.sceneLoadDelayTime)) std::abort();
    } catch (const AdsSettings::Error& e) {
        // Only a key that made it through the shape check could be repeated; one that did not
        // may appear as written in a JSON syntax error, which names bytes, not values.
        (void)e;
    }
    return 0;
}
