#pragma once
// The developers' connectivity probe: resolves the configured host to an IPv4 address and pings
// it once. Process-wide values only; nothing in play calls it.
//
// The ping waits for its reply (up to 10 s) before it returns, so it belongs on a developer
// screen, never in a frame of play.

#include <string>

namespace sl {
class World;
}

class TestPing {
public:
    // True when the last ping was answered.
    static bool status;
    // Set when a probe has run to its end.
    static bool isDone;
    // The address PingThis pings; filled by DoPing.
    static std::string ipAdd;
    // The host the probe asks for; comes with the ad settings.
    static std::string hostName;

    static bool PingThis(sl::World& world);
    // Throws when the host cannot be resolved at all.
    static std::string GetIPAddress(sl::World& world);
    static void DoPing(sl::World& world);
};
