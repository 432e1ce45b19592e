#pragma once
// One ICMP echo to an IPv4 address, without a shell and without privileges: an unprivileged
// datagram ICMP socket (SOCK_DGRAM, IPPROTO_ICMP), which Linux allows to the groups listed in
// /proc/sys/net/ipv4/ping_group_range. Where that is closed the ping fails with the reason.
//
// A ping can wait up to its time-out for a reply, so each one runs on its own worker thread and
// its result is handed to the callback on the main thread, by deliver() (as a world system: at
// the start of every frame). Every failure and time-out is written to the log there too.
// Destroying the Pinger stops the workers within a fraction of a second; pending callbacks are
// dropped.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/DebugLog.h"
#include "platform/core/World.h"

namespace sl {

enum class PingStatus { Success, TimedOut, Failed };

struct PingOptions {
    size_t payloadSize = 32;  // zero bytes
    int timeToLive = 64;
    bool dontFragment = true;
    int timeoutMs = 10000;
};

struct PingReply {
    PingStatus status = PingStatus::Failed;
    std::string error;  // why, when the status is not Success
};

class Pinger final : public WorldSystem {
public:
    using Callback = std::function<void(const PingReply&)>;

    explicit Pinger(DebugLog& log) : log_(log) {}
    ~Pinger() override = default;
    Pinger(const Pinger&) = delete;
    Pinger& operator=(const Pinger&) = delete;

    void ping(const std::string& address, Callback done, PingOptions options = {});
    // Hands finished pings to their callbacks, in the order they were asked for; returns how many.
    size_t deliver();
    // Waits for every ping asked for to end (each does within its own time-out), then hands them
    // over as deliver() does; returns how many.
    size_t deliverAll();
    bool busy() const { return !jobs_.empty(); }
    void onInput(World&) override { deliver(); }

    // The blocking ping the workers run; returns early with Failed once `stop` is requested.
    static PingReply pingOnce(const std::string& address, const PingOptions& options, std::stop_token stop = {});

private:
    struct Job {
        std::string address;
        PingOptions options;
        Callback done;
        PingReply reply;
        std::atomic<bool> finished{false};
        std::jthread worker;  // last, so it is joined before the rest of the job goes
    };

    DebugLog& log_;
    std::vector<std::unique_ptr<Job>> jobs_;
};

}  // namespace sl
