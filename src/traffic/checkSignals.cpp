/*
 * Sets a static flag when given a head with a lit red lamp, then chains one waiting routine into
 * the next until the lamp is out. The flag is shared, so a start or a finished poll clears it for
 * every instance.
 */
#include "traffic/checkSignals.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"

bool checkSignals::StopAtSignal = false;

SL_REGISTER_CLASS(checkSignals) { c.op("CheckSig", &checkSignals::CheckSig); }
SL_REGISTER_STATICS(checkSignals) { c.staticField("StopAtSignal", &checkSignals::StopAtSignal); }

namespace {
bool redLit(const sl::GameObject* head) { return head && head->child(0) && head->child(0)->activeSelf(); }
}  // namespace

void checkSignals::onStart() { StopAtSignal = false; }

void checkSignals::CheckSig(sl::GameObject* obj) {
    if (!redLit(obj)) return;
    StopAtSignal = true;
    startRoutine(CheckSignalPosition(obj));
}

sl::Routine checkSignals::CheckSignalPosition(sl::GameObject* obj) {
    // Held across the wait; a reference that has become null counts as not red.
    sl::ObjRef head(obj);
    co_await sl::wait(0.5);
    if (redLit(head.get())) {
        startRoutine(CheckSignalPosition(head.get()));
    } else {
        StopAtSignal = false;
        stopAllRoutines();
    }
}
