#include "platform/adsdk/AdOverlayInput.h"

#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/ui/AdScreenSpace.h"

namespace sl {

void AdOverlayInput::onInput(World& world) {
    for (const PointerEvent& e : input_.pointerEvents())
        if (e.phase == PointerPhase::Down) tap(world, e.position);
}

bool AdOverlayInput::tap(const World& world, Vec2 screen) {
    const AdOverlays o = network_.overlays();
    const Vec2 p = ad_screen::toAd(world, screen);
    if (o.mediationDebugger) {
        if (o.mediationDebugger->closeButton.contains(p.x, p.y)) network_.closeMediationDebugger();
        return true;
    }
    if (o.consentDialog) {
        if (o.consentDialog->agreeButton.contains(p.x, p.y))
            network_.answerConsentDialog(true);
        else if (o.consentDialog->declineButton.contains(p.x, p.y))
            network_.answerConsentDialog(false);
        return true;
    }
    if (o.fullScreen) {
        if (o.fullScreen->closeButton.contains(p.x, p.y))
            network_.closeShown();
        else
            network_.clickShown();
        return true;
    }
    return false;
}

}  // namespace sl
