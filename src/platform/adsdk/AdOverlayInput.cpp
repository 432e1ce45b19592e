/*
 * Turns each new press into a call on the ad network, testing the overlays in reverse draw order
 * so that one press acts on one overlay at most.
 */
#include "platform/adsdk/AdOverlayInput.h"

#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/ui/AdScreenSpace.h"

namespace sl {

void AdOverlayInput::onInput(World& world) {
    for (const PointerEvent& e : input_.pointerEvents())
        if (e.phase == PointerPhase::Down) tap(world, e.position);
}

bool AdOverlayInput::tap(const World& world, Vec2 screen) {
    // Fetched anew for each tap, so a second press in the same frame is tested against what the
    // first one left.
    const AdOverlays o = network_.overlays();
    auto on = [&](const AdRect& r) { return ad_screen::contains(world, r, screen); };
    if (o.mediationDebugger) {
        // Not closeShown(), which would close a full-screen ad beneath the debugger first.
        if (on(o.mediationDebugger->closeButton)) network_.closeMediationDebugger();
        return true;
    }
    if (o.consentDialog) {
        if (ad_screen::contains(world, o.consentDialog->agreeButton, o.consentDialog->rect, screen))
            network_.answerConsentDialog(true);
        else if (ad_screen::contains(world, o.consentDialog->declineButton, o.consentDialog->rect, screen))
            network_.answerConsentDialog(false);
        // A press that misses both buttons is still taken, but answers nothing.
        return true;
    }
    if (o.fullScreen) {
        if (on(o.fullScreen->closeButton))
            network_.closeShown();
        else
            network_.clickShown();
        return true;
    }
    return false;
}

}  // namespace sl
