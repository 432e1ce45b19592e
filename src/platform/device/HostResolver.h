#pragma once
// Host-name resolution through the system resolver (getaddrinfo).
//
// Synchronous: a name the resolver has to look up on the network can take as long as the
// resolver's own time-out, so it belongs on developer screens, not in a frame of play.

#include <string>
#include <vector>

#include "platform/core/DebugLog.h"

namespace sl {

class HostResolver {
public:
    struct Address {
        int family = 0;  // AF_INET or AF_INET6
        std::string text;
    };
    struct Result {
        std::vector<Address> addresses;  // in the resolver's order
        std::string error;               // empty on success
        bool ok() const { return error.empty(); }
    };

    explicit HostResolver(DebugLog& log) : log_(log) {}

    // Failures are written to the log as well as returned.
    Result resolve(const std::string& host) const;

private:
    DebugLog& log_;
};

}  // namespace sl
