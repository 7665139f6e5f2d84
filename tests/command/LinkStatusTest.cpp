// Whether commands reach the network: the route look-up of the system, in a network of the
// test's own whose loopback is down and then up, the endpoint's socket on a held and a free
// port, and the rule of when the route is asked.
#include "command/LinkStatus.h"
#include "PrivateNetwork.h"
#include "command/LinkProbes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <net/if.h>
#include <netinet/in.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nkmidi {
namespace {

using namespace std::chrono_literals;

TEST(LinkStatus, AsksOnceASecondWhileUpAndAtEveryCommandWhileDown) {
    std::string problem;
    int asked = 0;
    LinkStatus link([&] {
        ++asked;
        return problem;
    });
    const LinkStatus::Clock::time_point start{};
    struct Step {
        std::chrono::milliseconds at;
        const char* problem;
        bool up;
        LinkStatus::Change changed;
        int asked;
    };
    const Step steps[] = {
        {0ms, "", true, LinkStatus::Change::None, 1},
        {999ms, "Network is unreachable", true, LinkStatus::Change::None, 1}, // not asked yet
        {1000ms, "Network is unreachable", false, LinkStatus::Change::Lost, 2},
        {1001ms, "Network is unreachable", false, LinkStatus::Change::None, 3},
        {1002ms, "", true, LinkStatus::Change::Back, 4},
        {1500ms, "", true, LinkStatus::Change::None, 4},
    };
    for (const Step& step : steps) {
        problem = step.problem;
        const LinkStatus::Check check = link.CheckNow(start + step.at);
        EXPECT_EQ(check.Up, step.up) << step.at.count();
        EXPECT_EQ(check.Changed, step.changed) << step.at.count();
        EXPECT_EQ(asked, step.asked) << step.at.count();
    }
    link.Restart(); // a new address is asked for at once
    link.CheckNow(start + 1501ms);
    EXPECT_EQ(asked, 5);
}

// While watched, the watch's word alone decides and the route is never asked, even while the
// link is down; what the look-up had found is dropped. Unwatched again, the look-up resumes.
TEST(LinkStatus, AWatchedLinkIsNeverLookedUp) {
    std::string problem = "Network is unreachable";
    int asked = 0;
    LinkStatus link([&] {
        ++asked;
        return problem;
    });
    const LinkStatus::Clock::time_point start{};
    EXPECT_FALSE(link.CheckNow(start).Up);
    EXPECT_EQ(asked, 1);
    link.SetWatched(true);
    EXPECT_TRUE(link.Up());
    EXPECT_EQ(link.Tell("lo is down").Changed, LinkStatus::Change::Lost);
    for (int n = 0; n < 3; ++n) {
        const LinkStatus::Check check = link.CheckNow(start + std::chrono::seconds(2 + n));
        EXPECT_FALSE(check.Up);
        EXPECT_EQ(check.Changed, LinkStatus::Change::None);
    }
    EXPECT_EQ(link.Problem(), "lo is down");
    EXPECT_EQ(link.Tell("").Changed, LinkStatus::Change::Back);
    EXPECT_TRUE(link.CheckNow(start + 10s).Up);
    EXPECT_EQ(asked, 1);
    link.SetWatched(false);
    EXPECT_EQ(link.CheckNow(start + 10s).Changed, LinkStatus::Change::Lost);
    EXPECT_EQ(asked, 2);
}

bool SetLoopbackUp() {
    const int probe = ::socket(AF_INET, SOCK_DGRAM, 0);
    ifreq request{};
    std::strcpy(request.ifr_name, "lo");
    const bool up = probe >= 0 && ::ioctl(probe, SIOCGIFFLAGS, &request) == 0 &&
                    (request.ifr_flags |= IFF_UP, ::ioctl(probe, SIOCSIFFLAGS, &request) == 0);
    if (probe >= 0) {
        ::close(probe);
    }
    return up;
}

// A new network namespace has its loopback down, with no route anywhere: the look-up says so,
// and once the loopback is up, the loopback broadcast address can be reached.
TEST(RouteProbe, TellsANetworkWithoutARouteFromOneWithIt) {
    const auto report = test::RunInPrivateNetwork([] {
        std::string report = ProbeRoute("127.255.255.255", 9871) + "|";
        return report + (SetLoopbackUp() ? ProbeRoute("127.255.255.255", 9871) : "lo stays down");
    });
    if (!report) {
        GTEST_SKIP() << test::kNoPrivateNetwork;
    }
    EXPECT_EQ(*report, "Network is unreachable|");
}

// A name would need a look-up that can wait; it is taken as reachable rather than told wrongly.
TEST(RouteProbe, AnAddressThatIsNoNumberIsNotLookedUp) {
    EXPECT_EQ(ProbeRoute("no.such.host.invalid", 9871), "");
}

// A port that another socket holds, without sharing it, is refused in words of its own; once it
// is free the endpoint's socket opens there, and the probe leaves it free again.
TEST(SocketProbe, APortHeldByAnotherSocketIsToldAndAFreeOneOpens) {
    const int holder = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(holder, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof local;
    ASSERT_EQ(::bind(holder, reinterpret_cast<const sockaddr*>(&local), sizeof local), 0);
    ASSERT_EQ(::getsockname(holder, reinterpret_cast<sockaddr*>(&local), &size), 0);
    const unsigned port = ntohs(local.sin_port);
    EXPECT_EQ(ProbeEndpointSocket(port), "another program holds it");
    ::close(holder);
    EXPECT_EQ(ProbeEndpointSocket(port), "");
    EXPECT_EQ(ProbeEndpointSocket(port), "");
}

} // namespace
} // namespace nkmidi
