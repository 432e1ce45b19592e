#pragma once
// Paints what the simulated ad network has on screen, over the interface: banner strips and the
// medium rectangle at their anchors, then a full-screen ad (interstitial, app-open or rewarded
// video with its countdown) with its close control, then the consent dialog, then the mediation
// debugger. Stand-ins, drawn plainly, so that a player sees where an ad would be and what it
// takes to get past it.

#include "platform/adsdk/AdOverlays.h"
#include "platform/render/UiPainter.h"

namespace sl {

class World;

class AdOverlayRenderer {
public:
    // Returns how many overlays it drew.
    size_t render(const World& world, const AdOverlays& overlays, UiPainter& painter);
};

}  // namespace sl
