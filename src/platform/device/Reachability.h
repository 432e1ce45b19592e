#pragma once
// Whether the internet can be reached, and how, as the game asks before loading ads.
//
// The answer comes from the machine's network interfaces each time it is asked: any interface
// that is up and running with an address, other than loopback, counts as a local network; mobile
// data interfaces (wwan*, ppp*, rmnet*, ccmni*) count as the carrier when nothing else is up.
// This says a route could exist, not that a server answers, which is all the game needs.
// Scripts and tests pin the answer with setOverride.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/DebugLog.h"

namespace sl {

enum class NetworkReachability { NotReachable, ViaCarrier, ViaLocalNetwork };

class Reachability {
public:
    struct Interface {
        std::string name;
        unsigned flags = 0;       // IFF_* of <net/if.h>
        bool hasAddress = false;  // an IPv4 or IPv6 address
    };

    explicit Reachability(DebugLog& log) : log_(log) {}

    NetworkReachability current() const;

    void setOverride(std::optional<NetworkReachability> state) { override_ = state; }
    std::optional<NetworkReachability> overrideState() const { return override_; }

    static NetworkReachability classify(const std::vector<Interface>& interfaces);

private:
    std::vector<Interface> interfaces() const;

    DebugLog& log_;
    std::optional<NetworkReachability> override_;
};

}  // namespace sl
