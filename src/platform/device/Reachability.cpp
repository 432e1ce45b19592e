/*
 * Answers a reachability query by listing the network interfaces afresh, reducing each entry to a
 * name, flags and whether it has an IP address, then classifying the list. A pinned override skips
 * both steps.
 */
#include "platform/device/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

namespace sl {
namespace {

bool isCarrierInterface(std::string_view name) {
    constexpr std::array<std::string_view, 4> prefixes{"wwan", "ppp", "rmnet", "ccmni"};
    for (auto p : prefixes)
        if (name.starts_with(p)) return true;
    return false;
}

}  // namespace

NetworkReachability Reachability::current() const {
    if (override_) return *override_;
    return classify(interfaces());
}

NetworkReachability Reachability::classify(const std::vector<Interface>& interfaces) {
    bool carrier = false;
    for (auto& i : interfaces) {
        const bool usable = (i.flags & IFF_UP) && (i.flags & IFF_RUNNING) && !(i.flags & IFF_LOOPBACK) && i.hasAddress;
        if (!usable) continue;
        // A non-carrier interface settles the answer at once, while a carrier is only remembered:
        // rmnet0 followed by wlan0, both usable, still gives ViaLocalNetwork.
        if (!isCarrierInterface(i.name)) return NetworkReachability::ViaLocalNetwork;
        carrier = true;
    }
    return carrier ? NetworkReachability::ViaCarrier : NetworkReachability::NotReachable;
}

std::vector<Reachability::Interface> Reachability::interfaces() const {
    std::vector<Interface> out;
    ifaddrs* list = nullptr;
    // On failure the list stays empty, which current() classifies as NotReachable.
    if (getifaddrs(&list) != 0) {
        log_.warn(std::string("reachability: cannot list network interfaces: ") + std::strerror(errno));
        return out;
    }
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        const bool hasAddress =
            a->ifa_addr && (a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6);
        // The name is copied into a std::string because freeifaddrs() below releases the original.
        out.push_back({a->ifa_name ? a->ifa_name : "", a->ifa_flags, hasAddress});
    }
    freeifaddrs(list);
    return out;
}

}  // namespace sl
