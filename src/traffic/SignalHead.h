#pragma once
// On each signal head of an intersection with lights: the junction it stands at and the junction
// its traffic arrives from, both by their ids in the city map. Whatever plans a way through the
// city finds the head that governs a turn by what it serves, not by the names the city was built
// with.

#include <string>

#include "platform/core/Component.h"

namespace sl {
class World;
}

class SignalHead : public sl::Component {
public:
    SL_FIELD(std::string, junction);
    SL_FIELD(std::string, approachFrom);

    // The head facing traffic that arrives at `junction` from `approachFrom`; null when none does.
    static SignalHead* facing(const sl::World& world, const std::string& junction, const std::string& approachFrom);
};
