/*
 * Sends an ICMP echo and waits for its reply, on a worker thread for each ping asked for. The
 * worker fills in its job's reply and then raises the job's flag; the delivering thread reads the
 * reply only after seeing that flag, so no lock is needed. The job list has no such guard, so
 * asking and delivering must happen on one thread.
 */
#include "platform/device/Pinger.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>

namespace sl {
namespace {

// Short enough that a stop request is seen quickly, long enough not to spin.
constexpr int kPollSliceMs = 100;

// Atomic because several workers may draw a number at once; after 65535 it wraps to 0.
std::atomic<uint16_t> nextSequence{1};

// Adds the data as big-endian 16-bit words, an odd last byte counting as a high half, and folds
// carries back in: 0x1fffe becomes 0xffff. The complement is returned in network byte order, ready
// to store.
uint16_t checksum(const uint8_t* data, size_t size) {
    uint32_t sum = 0;
    for (size_t i = 0; i + 1 < size; i += 2) sum += uint32_t(data[i] << 8 | data[i + 1]);
    if (size % 2) sum += uint32_t(data[size - 1] << 8);
    while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
    return htons(uint16_t(~sum));
}

PingReply failed(std::string why) { return {PingStatus::Failed, std::move(why)}; }

PingReply failedErrno(const char* what) { return failed(std::string(what) + ": " + std::strerror(errno)); }

// Closes the descriptor on every return from pingOnce(); a copy would close it twice.
class Socket {
public:
    explicit Socket(int fd) : fd_(fd) {}
    ~Socket() {
        if (fd_ >= 0) ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

}  // namespace

PingReply Pinger::pingOnce(const std::string& address, const PingOptions& options, std::stop_token stop) {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    if (inet_pton(AF_INET, address.c_str(), &to.sin_addr) != 1)
        return failed("not an IPv4 address: \"" + address + "\"");

    Socket sock(::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP));
    if (sock.fd() < 0) return failedErrno("cannot open an ICMP socket");
    const int ttl = options.timeToLive;
    if (setsockopt(sock.fd(), IPPROTO_IP, IP_TTL, &ttl, sizeof ttl) != 0)
        return failedErrno("cannot set the time-to-live");
    const int pmtu = options.dontFragment ? IP_PMTUDISC_DO : IP_PMTUDISC_DONT;
    if (setsockopt(sock.fd(), IPPROTO_IP, IP_MTU_DISCOVER, &pmtu, sizeof pmtu) != 0)
        return failedErrno("cannot set the don't-fragment flag");

    // The kernel puts its own identifier into the header and hands back only replies to it.
    const uint16_t sequence = nextSequence++;
    std::vector<uint8_t> packet(sizeof(icmphdr) + options.payloadSize, 0);
    icmphdr header{};
    header.type = ICMP_ECHO;
    header.un.echo.sequence = htons(sequence);
    std::memcpy(packet.data(), &header, sizeof header);
    // The sum is taken while the checksum field is still zero, then the completed header is copied
    // over the first one.
    header.checksum = checksum(packet.data(), packet.size());
    std::memcpy(packet.data(), &header, sizeof header);

    if (sendto(sock.fd(), packet.data(), packet.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0)
        return failedErrno("cannot send the echo request");

    using Clock = std::chrono::steady_clock;
    // A steady clock keeps the time-out right when the system time is changed.
    const auto deadline = Clock::now() + std::chrono::milliseconds(options.timeoutMs);
    std::vector<uint8_t> reply(packet.size() + 64);
    while (!stop.stop_requested()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        pollfd p{sock.fd(), POLLIN, 0};
        // Waits one slice at most, or less near the end: with 30 ms left it waits 30.
        const int ready = poll(&p, 1, int(std::min<long long>(left, kPollSliceMs)));
        if (ready < 0) {
            if (errno == EINTR) continue;
            return failedErrno("waiting for the reply failed");
        }
        if (ready == 0) continue;
        const ssize_t n = recv(sock.fd(), reply.data(), reply.size(), 0);
        if (n < 0) return failedErrno("receiving the reply failed");
        icmphdr got{};
        // Packets that are too short or don't match are skipped without extending the deadline.
        if (size_t(n) < sizeof got) continue;
        std::memcpy(&got, reply.data(), sizeof got);
        if (got.type == ICMP_ECHOREPLY && ntohs(got.un.echo.sequence) == sequence) return {PingStatus::Success, {}};
    }
    if (stop.stop_requested()) return failed("stopped");
    return {PingStatus::TimedOut, "no reply within " + std::to_string(options.timeoutMs) + " ms"};
}

void Pinger::ping(const std::string& address, Callback done, PingOptions options) {
    auto job = std::make_unique<Job>();
    job->address = address;
    job->options = options;
    job->done = std::move(done);
    // The job lives on the heap, so this pointer stays good when jobs_ grows or the job is moved
    // out of it.
    Job* raw = job.get();
    job->worker = std::jthread([raw](std::stop_token stop) {
        raw->reply = pingOnce(raw->address, raw->options, stop);
        raw->finished.store(true, std::memory_order_release);
    });
    jobs_.push_back(std::move(job));
}

size_t Pinger::deliver() {
    std::vector<std::unique_ptr<Job>> finished;
    // Finished jobs leave jobs_ before any callback runs, so a callback can ask for another ping
    // without upsetting this loop.
    for (auto& j : jobs_)
        if (j->finished.load(std::memory_order_acquire)) finished.push_back(std::move(j));
    std::erase(jobs_, nullptr);
    for (auto& j : finished) {
        if (j->worker.joinable()) j->worker.join();
        if (j->reply.status != PingStatus::Success) log_.warn("ping " + j->address + " failed: " + j->reply.error);
        if (j->done) j->done(j->reply);
    }
    return finished.size();
}

size_t Pinger::deliverAll() {
    // Once joined, each worker has raised its flag, so deliver() takes all these jobs; pings asked
    // for by their callbacks wait for a later call.
    for (auto& j : jobs_)
        if (j->worker.joinable()) j->worker.join();
    return deliver();
}

}  // namespace sl
