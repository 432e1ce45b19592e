/*
 * Asks getaddrinfo for a host's addresses and turns them into numeric text with inet_ntop. When
 * the lookup fails, the address list stays empty and the error carries the gai_strerror text.
 */
#include "platform/device/HostResolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

namespace sl {

HostResolver::Result HostResolver::resolve(const std::string& host) const {
    Result result;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;  // one entry per address instead of one per socket type
    addrinfo* list = nullptr;
    const int rc = getaddrinfo(host.c_str(), nullptr, &hints, &list);
    if (rc != 0) {
        result.error = "cannot resolve " + host + ": " + gai_strerror(rc);
        log_.warn(result.error);
        return result;
    }
    for (addrinfo* a = list; a; a = a->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        const void* raw = nullptr;
        if (a->ai_family == AF_INET)
            raw = &reinterpret_cast<const sockaddr_in*>(a->ai_addr)->sin_addr;
        else if (a->ai_family == AF_INET6)
            raw = &reinterpret_cast<const sockaddr_in6*>(a->ai_addr)->sin6_addr;
        // An entry of another family leaves raw null and is skipped, so a successful result can
        // still hold no addresses.
        if (raw && inet_ntop(a->ai_family, raw, text, sizeof text)) result.addresses.push_back({a->ai_family, text});
    }
    freeaddrinfo(list);
    return result;
}

}  // namespace sl
