/*
 * Decides at a pedal's release whether it stays down, from the mouse flag and press time that
 * begin stored for it.
 */
#include "driving/PedalLatch.h"

#include "platform/core/GameObject.h"
#include "platform/ui/ButtonScale.h"

namespace sl {

void PedalLatch::begin(Pedal p, bool byMouse, GameObject* control, double now) {
    State& s = at(p);
    s.pressing = true;
    s.byMouse = byMouse && control;
    s.since = now;
    if (control) s.control = control;
}

bool PedalLatch::staysDown(Pedal p, double now) {
    State& s = at(p);
    // Tested before the click time, so this release cannot latch the pedal again.
    if (s.ignoreRelease) {
        s.ignoreRelease = false;
        s.pressing = false;
        return true;
    }
    if (!s.pressing) return false;
    s.pressing = false;
    // A mouse press released after 0.2 s latches; at exactly 0.35 s it does not.
    if (!s.byMouse || now - s.since >= kClickSeconds) return false;
    s.latched = true;
    // Latched, the pedal looks pressed.
    shrinkPressed(s.control.get());
    return true;
}

void PedalLatch::ignoreNextRelease(Pedal p) { at(p).ignoreRelease = true; }

void PedalLatch::drop(Pedal p) {
    State& s = at(p);
    // Only a latched pedal was shrunk here, so only that one is restored.
    if (s.latched) restoreReleased(s.control.get());
    s.latched = false;
}

}  // namespace sl
