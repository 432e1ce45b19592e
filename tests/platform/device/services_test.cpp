// Device services: opening links, reachability, the local clock, name resolution and ping.

#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/DebugLog.h"
#include "platform/core/World.h"
#include "platform/device/AppControl.h"
#include "platform/device/HostResolver.h"
#include "platform/device/LinkOpener.h"
#include "platform/device/LocalClock.h"
#include "platform/device/Pinger.h"
#include "platform/device/Reachability.h"
#include "platform/device/ScreenInfo.h"
#include "platform/services/Services.h"

namespace sl {
namespace {

struct LinkOpenerTest : ::testing::Test {
    DebugLog log;
    std::vector<std::vector<std::string>> spawned;
    LinkOpener opener{log, [this](const std::vector<std::string>& argv, std::string&) {
                          spawned.push_back(argv);
                          return true;
                      }};
};

TEST_F(LinkOpenerTest, RefusesAnythingButWebAndStoreLinksWithoutRunningIt) {
    const std::vector<std::string> refused = {
        "",
        "file:///etc/passwd",
        "javascript:alert(1)",
        "mailto:someone@example.com",
        "ftp://example.com/file",
        "https://",
        "https://example.com/a b",
        "https://example.com/\n--help",
        "https://example.com/;rm -rf ~",
        std::string("https://example.com/\0x", 22),
        "--help",
        "example.com",
    };
    // The string with the NUL is built with its length, 20 characters of address plus two, because
    // a plain literal would end at the NUL and become an acceptable link.
    for (auto& link : refused) {
        EXPECT_FALSE(opener.open(link)) << link;
        EXPECT_FALSE(LinkOpener::isAllowed(link)) << link;
    }
    EXPECT_TRUE(spawned.empty());
    // There is one entry for each open, so isAllowed, asked about the same links, adds none of its
    // own.
    EXPECT_EQ(log.countContaining("open link refused"), refused.size());
}

// A semicolon, an ampersand or a dollar sign is accepted because the link stays one element of the
// argument list and is not split. The scheme matches in capitals too, and the link is passed on
// exactly as given.
TEST_F(LinkOpenerTest, HandsAnAcceptedLinkToTheOpenerAsOneArgument) {
    const std::vector<std::string> accepted = {
        "https://example.com/app?id=1&ref=menu;x=$(id)",
        "http://example.com",
        "HTTPS://EXAMPLE.COM",
        "market://details?id=com.example.game",
        "itms-apps://itunes.apple.com/app/id123",
    };
    for (auto& link : accepted) EXPECT_TRUE(opener.open(link)) << link;
    ASSERT_EQ(spawned.size(), accepted.size());
    for (size_t i = 0; i < accepted.size(); ++i)
        EXPECT_EQ(spawned[i], (std::vector<std::string>{"xdg-open", accepted[i]}));
}

TEST(LinkOpener, LogsAnOpenerThatCannotStart) {
    DebugLog log;
    // The reason comes back through the error parameter, and the opener has to carry it into the
    // log along with returning false.
    LinkOpener opener(log, [](const std::vector<std::string>&, std::string& error) {
        error = "cannot start xdg-open: No such file or directory";
        return false;
    });
    EXPECT_FALSE(opener.open("https://example.com"));
    EXPECT_EQ(log.countContaining("No such file or directory"), 1u);
}

// Where nobody sits at a screen a link is only recorded. PATH names an empty folder: an opener
// that tried to start a program anyway would log that it could not.
TEST(LinkOpener, RunsWithoutAPlayerRecordTheLinkAndStartNothing) {
    // Points PATH at an empty folder for the length of the test. The destructor puts it back even
    // when an ASSERT leaves the test early, so later tests still find their programs.
    struct PathOverride {
        // A std::string must not be built from a null pointer, which getenv returns for an unset
        // variable.
        std::string old = std::getenv("PATH") ? std::getenv("PATH") : "";
        std::string empty = ::testing::TempDir() + "sl-no-programs-" + std::to_string(getpid());
        PathOverride() {
            mkdir(empty.c_str(), 0700);
            setenv("PATH", empty.c_str(), 1);
        }
        ~PathOverride() {
            setenv("PATH", old.c_str(), 1);
            rmdir(empty.c_str());
        }
    } path;
    struct Case {
        const char* name;
        bool openLinks;
    };
    for (const Case& c : {Case{"headless", false}, Case{"window", true}}) {
        World world;
        ServiceOptions options;
        options.openLinks = c.openLinks;
        installServices(world, options);
        LinkOpener* links = world.service<LinkOpener>();
        ASSERT_NE(links, nullptr);
        EXPECT_EQ(links->opensLinks(), c.openLinks) << c.name;
        // Without a player, open counts recording the link as success and returns true. With a
        // window it really tries to start xdg-open, cannot find it, and returns false. The link
        // itself is logged either way.
        const bool opened = links->open("https://example.com/privacy");
        EXPECT_EQ(world.log().count("open link: https://example.com/privacy"), 1u) << c.name;
        EXPECT_EQ(opened, !c.openLinks) << c.name << ": only the window tries the opener, not found on this PATH";
        EXPECT_EQ(world.log().countContaining("open link failed"), c.openLinks ? 1u : 0u) << c.name;
    }
}

TEST(Reachability, FollowsTheInterfacesThatAreUp) {
    using R = NetworkReachability;
    // Both flags are needed: IFF_UP says the interface is switched on, IFF_RUNNING that it is
    // operational. The "ethernet down" case has only the first and does not count as a connection.
    const unsigned up = IFF_UP | IFF_RUNNING;
    // Loopback is up and has an address on nearly any machine, so it must not count by itself. The
    // last value says whether the interface has an address.
    const Reachability::Interface lo{"lo", up | IFF_LOOPBACK, true};
    struct Case {
        const char* name;
        std::vector<Reachability::Interface> interfaces;
        R expected;
    };
    const std::vector<Case> cases = {
        {"nothing", {}, R::NotReachable},
        {"loopback only", {lo}, R::NotReachable},
        {"ethernet", {lo, {"eth0", up, true}}, R::ViaLocalNetwork},
        {"ethernet down", {lo, {"eth0", IFF_UP, true}}, R::NotReachable},
        {"ethernet without address", {lo, {"eth0", up, false}}, R::NotReachable},
        {"mobile data", {lo, {"wwan0", up, true}}, R::ViaCarrier},
        {"mobile data and wifi", {{"rmnet0", up, true}, {"wlan0", up, true}}, R::ViaLocalNetwork},
    };
    // With mobile data and wifi both up, the local network wins even though the mobile interface
    // is listed first, so the order of the interfaces does not decide.
    for (auto& c : cases) EXPECT_EQ(Reachability::classify(c.interfaces), c.expected) << c.name;
}

TEST(Reachability, ScriptsOverrideTheMachine) {
    DebugLog log;
    Reachability reach(log);
    for (auto state :
         {NetworkReachability::NotReachable, NetworkReachability::ViaCarrier, NetworkReachability::ViaLocalNetwork}) {
        reach.setOverride(state);
        EXPECT_EQ(reach.current(), state);
    }
    // After this, current() would depend on the machine running the test, so only the removal of
    // the override is checked.
    reach.setOverride(std::nullopt);
    EXPECT_FALSE(reach.overrideState().has_value());
}

TEST(LocalClock, AdvancesOnTopOfItsSource) {
    const auto base = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
    // The source stands still, so any movement of the clock comes from advance.
    LocalClock clock([base] { return base; });
    EXPECT_EQ(clock.now(), base);
    clock.advance(30.9);
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(clock.now() - base).count(), 30);
    // The cast to seconds drops the fraction, so 30.9 reads as 30. Adding 0.1 gives 31 only if the
    // clock kept that fraction; one that stored whole seconds would still say 30.
    clock.advance(0.1);
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::seconds>(clock.now() - base).count(), 31);
}

TEST(SmallServices, ScreenDensityAndQuitting) {
    ScreenInfo screen;
    EXPECT_EQ(screen.dpi(), 0);
    screen.setDpi(402);
    EXPECT_EQ(screen.dpi(), 402);

    AppControl app;
    int calls = 0;
    // The handler runs inside requestQuit, so the count is already 1 on return. The request is
    // also remembered for code that asks later.
    app.setQuitHandler([&] { ++calls; });
    EXPECT_FALSE(app.quitRequested());
    app.requestQuit();
    EXPECT_TRUE(app.quitRequested());
    EXPECT_EQ(calls, 1);
}

TEST(HostResolver, ResolvesNumericAddressesAndReportsFailures) {
    DebugLog log;
    HostResolver resolver(log);
    // A numeric address needs no name server, so the test also works on a machine without a
    // network.
    auto ok = resolver.resolve("127.0.0.1");
    ASSERT_TRUE(ok.ok()) << ok.error;
    ASSERT_EQ(ok.addresses.size(), 1u);
    EXPECT_EQ(ok.addresses[0].family, AF_INET);
    EXPECT_EQ(ok.addresses[0].text, "127.0.0.1");

    auto bad = resolver.resolve("");
    EXPECT_FALSE(bad.ok());
    EXPECT_TRUE(bad.addresses.empty());
    EXPECT_EQ(log.countContaining("cannot resolve"), 1u);
}

// Unprivileged ICMP sockets are open to the groups in ping_group_range ("1 0" closes them).
bool unprivilegedPingAllowed() {
    std::ifstream in("/proc/sys/net/ipv4/ping_group_range");
    // The starting values form an empty range, like the kernel's own "1 0"; a file that is missing
    // or unreadable returns false.
    long lo = 1, hi = 0;
    if (!(in >> lo >> hi)) return false;
    // Called with size 0, getgroups returns only the number of groups. The extra element keeps the
    // size above 0, so the second call fills the list instead of counting again.
    std::vector<gid_t> groups(size_t(getgroups(0, nullptr)) + 1);
    groups.resize(size_t(getgroups(int(groups.size()), groups.data())));
    // POSIX leaves open whether getgroups includes the process's own group, so it is added; a
    // duplicate does no harm.
    groups.push_back(getgid());
    for (gid_t g : groups)
        if (long(g) >= lo && long(g) <= hi) return true;
    return false;
}

TEST(Pinger, LoopbackAnswers) {
    // A closed range is a setting of the machine, not a failure of Pinger, so the test is skipped.
    if (!unprivilegedPingAllowed()) GTEST_SKIP() << "unprivileged ICMP sockets are closed on this machine";
    PingOptions options;
    options.timeoutMs = 2000;
    auto reply = Pinger::pingOnce("127.0.0.1", options);
    EXPECT_EQ(reply.status, PingStatus::Success) << reply.error;

    DebugLog log;
    Pinger pinger(log);
    std::optional<PingStatus> got;
    pinger.ping(
        "127.0.0.1", [&](const PingReply& r) { got = r.status; }, options);
    // Called straight after ping, this must still deliver the one reply, so it has to wait for the
    // ping to finish. The callback writes to got, which must outlive the delivery.
    EXPECT_EQ(pinger.deliverAll(), 1u);
    EXPECT_EQ(got, PingStatus::Success);
    EXPECT_TRUE(log.lines().empty());
}

TEST(Pinger, FailureComesBackOnTheCallersThreadAndIsLogged) {
    DebugLog log;
    Pinger pinger(log);
    std::optional<PingReply> got;
    std::thread::id calledOn;
    pinger.ping("not-an-address", [&](const PingReply& r) {
        got = r;
        calledOn = std::this_thread::get_id();
    });
    // The address is bad from the start, yet the pinger stays busy until the reply has been
    // delivered, not merely until the ping has failed.
    EXPECT_TRUE(pinger.busy());
    EXPECT_EQ(pinger.deliverAll(), 1u);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->status, PingStatus::Failed);
    // The callback runs within deliverAll, on the thread that called it, so it can touch the
    // caller's state without a lock.
    EXPECT_EQ(calledOn, std::this_thread::get_id());
    EXPECT_FALSE(pinger.busy());
    EXPECT_EQ(log.countContaining("ping not-an-address failed: not an IPv4 address"), 1u);
}

}  // namespace
}  // namespace sl
