// Whether commands reach the network: the route look-up of the system, in a network of the
// test's own whose loopback is down and then up, and the rule of when it is asked.
#include "command/LinkStatus.h"
#include "command/RouteProbe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <net/if.h>
#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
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
// and once the loopback is up, the loopback broadcast address can be reached. Runs in a child
// process, which alone enters the namespace.
TEST(RouteProbe, TellsANetworkWithoutARouteFromOneWithIt) {
    int results[2];
    ASSERT_EQ(::pipe(results), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(results[0]);
        std::string report;
        if (::unshare(CLONE_NEWNET) != 0) {
            report = "skip";
        } else {
            report = ProbeRoute("127.255.255.255", 9871) + "|";
            report += SetLoopbackUp() ? ProbeRoute("127.255.255.255", 9871) : "lo stays down";
        }
        const ssize_t written = ::write(results[1], report.data(), report.size());
        ::_exit(written == static_cast<ssize_t>(report.size()) ? 0 : 1);
    }
    ::close(results[1]);
    std::string report;
    char buffer[256];
    for (ssize_t got; (got = ::read(results[0], buffer, sizeof buffer)) > 0;) {
        report.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(results[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (report == "skip") {
        GTEST_SKIP() << "a network namespace of its own needs root";
    }
    EXPECT_EQ(report, "Network is unreachable|");
}

// A name would need a look-up that can wait; it is taken as reachable rather than told wrongly.
TEST(RouteProbe, AnAddressThatIsNoNumberIsNotLookedUp) {
    EXPECT_EQ(ProbeRoute("no.such.host.invalid", 9871), "");
}

} // namespace
} // namespace nkmidi
