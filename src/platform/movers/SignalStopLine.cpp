/*
 * Derives a stop line's state from its lamps at each query, and keeps the line in the world's
 * TrafficRegistry while enabled.
 */
#include "platform/movers/SignalStopLine.h"

#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/movers/TrafficRegistry.h"

namespace sl {

SL_REGISTER_CLASS(SignalStopLine) {
    c.check([](const SignalStopLine& self, std::vector<std::string>& out) {
        if (self.stopLamps.empty()) out.push_back("has no stop lamps");
    });
}

// Empty references are skipped, so a line without lamps is open.
bool SignalStopLine::closed() const {
    for (const ObjRef& lamp : stopLamps)
        if (lamp && lamp->activeSelf()) return true;
    return false;
}

bool SignalStopLine::red() const { return !stopLamps.empty() && stopLamps[0] && stopLamps[0]->activeSelf(); }

void SignalStopLine::onEnable() { TrafficRegistry::of(world()).add(this); }
void SignalStopLine::onDisable() {
    // The registry may be absent here, in which case there is nothing to leave.
    if (auto* r = world().service<TrafficRegistry>()) r->remove(this);
}

}  // namespace sl
