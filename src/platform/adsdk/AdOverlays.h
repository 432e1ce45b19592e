#pragma once
// What the simulated ad network puts on screen, as plain data for the renderer and for hit tests.
// Everything is in reference pixels of a 1280 x 720 landscape screen (origin top left, y down);
// one density-independent unit is two reference pixels, as on a typical landscape phone.
// Draw order: views, then the full-screen ad, then the consent dialog, then the debugger panel.

#include <optional>
#include <string>
#include <vector>

#include "platform/adsdk/AdTypes.h"

namespace sl {

struct AdReference {
    static constexpr float kWidth = 1280;
    static constexpr float kHeight = 720;
    static constexpr float kPixelsPerDp = 2;
};

// A banner strip or the medium rectangle.
struct AdViewOverlay {
    AdFormat format = AdFormat::Banner;
    std::string unitId;
    AdRect rect;
    AdColor background;
    bool hasAd = false;  // false: loading or failed, only the background shows
};

struct FullScreenAdOverlay {
    AdFormat format = AdFormat::Interstitial;
    std::string unitId;
    std::string placement;
    AdRect rect;
    AdRect closeButton;
    // Rewarded videos only: seconds left to watch; the reward is earned when this reaches 0.
    double secondsLeft = 0;
    bool rewardEarned = false;
};

struct ConsentDialogOverlay {
    AdRect rect;
    AdRect agreeButton;
    AdRect declineButton;
};

struct MediationDebuggerOverlay {
    struct Row {
        AdFormat format;
        std::string unitId;
        std::string state;  // "not loaded", "loading", "ready", "failed: NoFill", ...
    };
    AdRect rect;
    AdRect closeButton;
    bool sdkInitialized = false;
    bool hasUserConsent = false;
    std::vector<Row> units;  // in the order the SDK first heard of them
};

struct AdOverlays {
    std::vector<AdViewOverlay> views;
    std::optional<FullScreenAdOverlay> fullScreen;
    std::optional<ConsentDialogOverlay> consentDialog;
    std::optional<MediationDebuggerOverlay> mediationDebugger;
};

}  // namespace sl
