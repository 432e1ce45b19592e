/*
 * Takes the back key from the input state while an overlay is up, then closes at most one, trying
 * the debugger before the ad.
 */
#include "platform/adsdk/AdBackKey.h"

#include "platform/adsdk/AdOverlays.h"
#include "platform/adsdk/SimulatedAdNetwork.h"
#include "platform/device/InputState.h"

namespace sl {

void AdBackKey::onInput(World&) {
    if (!input_.keyDown(kBackKey)) return;
    const AdOverlays o = network_.overlays();
    // Past this check, with no debugger or dialog open, fullScreen must be set, so the last branch
    // may dereference it.
    if (!o.fullScreen && !o.consentDialog && !o.mediationDebugger) return;
    input_.swallowKeyDown(kBackKey);
    if (o.mediationDebugger) {
        network_.closeMediationDebugger();
    } else if (o.consentDialog) {
        // Answered only by its buttons.
    } else if (o.fullScreen->format != AdFormat::Rewarded || o.fullScreen->rewardEarned) {
        network_.closeShown();
    }
}

}  // namespace sl
