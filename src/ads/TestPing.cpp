/*
 * Runs a probe in two steps, started by DoPing: look up hostName to get an IPv4 address, then send
 * one echo to it. The steps share static fields, so ipAdd has to be filled before PingThis runs,
 * and every caller sees the same last result.
 */
#include "ads/TestPing.h"

#include <sys/socket.h>

#include <stdexcept>

#include "platform/core/Reflection.h"
#include "platform/core/World.h"
#include "platform/device/HostResolver.h"
#include "platform/device/Pinger.h"

bool TestPing::status = false;
bool TestPing::isDone = false;
std::string TestPing::ipAdd;
std::string TestPing::hostName;

namespace {

// A type of its own, so the handlers below catch failed lookups and let other exceptions through.
struct ResolveError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

sl::HostResolver::Result resolve(sl::World& world) {
    auto* resolver = world.service<sl::HostResolver>();
    if (!resolver) throw ResolveError("no host-name resolution on this platform");
    auto result = resolver->resolve(TestPing::hostName);
    if (!result.ok()) throw ResolveError(result.error);
    return result;
}

}  // namespace

std::string TestPing::GetIPAddress(sl::World& world) {
    world.log().write("ping 2");
    // This lookup stands outside the try, so its failure leaves the function and ends the probe in
    // DoPing. If only the second one fails, the assignment never happens and the first answer is
    // used.
    auto result = resolve(world);
    world.log().write("ping 3");
    try {
        result = resolve(world);
    } catch (const ResolveError& e) {
        world.log().write("ping 4");
        world.log().write(e.what());
    }
    // Takes the first IPv4 entry in the resolver's order and passes over other families.
    for (const auto& address : result.addresses)
        if (address.family == AF_INET) return address.text;
    return "";
}

bool TestPing::PingThis(sl::World& world) {
    sl::PingOptions options;
    options.payloadSize = 32;
    options.timeToLive = 64;
    options.dontFragment = true;
    options.timeoutMs = 10000;
    const sl::PingReply reply = sl::Pinger::pingOnce(ipAdd, options);
    switch (reply.status) {
        case sl::PingStatus::Success: return true;
        case sl::PingStatus::TimedOut:
            // A lost echo leaves the previous answer standing.
            return status;
        case sl::PingStatus::Failed: break;
    }
    world.log().write(reply.error);
    return false;
}

void TestPing::DoPing(sl::World& world) {
    try {
        ipAdd = GetIPAddress(world);
    } catch (const ResolveError& e) {
        // The probe ends here, leaving the last result as it was.
        world.log().write(e.what());
        return;
    }
    status = PingThis(world);
    isDone = true;
}

SL_REGISTER_STATICS(TestPing) {
    c.staticField("status", &TestPing::status);
    c.staticField("isDone", &TestPing::isDone);
    c.staticField("ipAdd", &TestPing::ipAdd);
}
