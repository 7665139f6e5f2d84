// The link watch of Linux against the real kernel, in a network of the test's own: the loopback
// set down and up, its address removed and given back, and a veth pair whose peer is down (no
// carrier) and then up. Each outage and each end must be told once, at once; the delay from the
// change to the verdict is measured and printed, and only a hang (2 s) fails.
#include "command/linux/NetlinkLinkWatch.h"

#include "PrivateNetwork.h"

#include <Messaging.h>
#include <gtest/gtest.h>
#include <poll.h>

#include <chrono>
#include <sstream>
#include <vector>

namespace nkmidi {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kHang = 2s;
// After a verdict, the watch is given this long to tell anything more, which it must not.
constexpr auto kQuietAfter = 150ms;

// Verdicts as the listener hears them, with when.
struct Heard {
    std::vector<std::pair<Clock::time_point, LinkVerdict>> Verdicts;

    LinkWatch::Listener Listener() {
        return [this](const LinkVerdict& verdict) { Verdicts.emplace_back(Clock::now(), verdict); };
    }
};

void DispatchFor(Clock::duration span, const std::function<bool()>& done) {
    const auto until = Clock::now() + span;
    nkmsg::DispatchPending();
    while (!done() && Clock::now() < until) {
        pollfd loop{nkmsg::LoopDescriptor(), POLLIN, 0};
        ::poll(&loop, 1, 5);
        nkmsg::DispatchPending();
    }
}

// One line of the report: the step, the verdicts heard after the change ("interface/problem",
// comma-separated) and the delay of the first in microseconds (-1 for none). A step after which
// nothing is to be told waits only the quiet time.
std::string Step(Heard& heard, const char* name, const std::function<bool()>& change,
                 bool toBeTold = true) {
    const std::size_t before = heard.Verdicts.size();
    if (!change()) {
        return std::string(name) + "|change failed|-1\n";
    }
    const auto changed = Clock::now();
    if (toBeTold) {
        DispatchFor(kHang, [&] { return heard.Verdicts.size() > before; });
    }
    DispatchFor(kQuietAfter, [] { return false; });
    std::string verdicts;
    for (std::size_t n = before; n < heard.Verdicts.size(); ++n) {
        const LinkVerdict& verdict = heard.Verdicts[n].second;
        verdicts += (verdicts.empty() ? "" : ",") + verdict.Interface + "/" + verdict.Problem;
    }
    const long long delay = heard.Verdicts.size() > before
                                ? std::chrono::duration_cast<std::chrono::microseconds>(
                                      heard.Verdicts[before].first - changed)
                                      .count()
                                : -1;
    return std::string(name) + "|" + verdicts + "|" + std::to_string(delay) + "\n";
}

struct ExpectedStep {
    const char* name;
    const char* verdicts;
};

void CheckReport(const std::string& report, const std::vector<ExpectedStep>& expected) {
    std::istringstream lines(report);
    std::string line;
    std::size_t n = 0;
    while (std::getline(lines, line)) {
        ASSERT_LT(n, expected.size()) << "more steps than expected: " << line;
        const auto first = line.find('|');
        const auto second = line.rfind('|');
        ASSERT_NE(first, second) << line;
        const std::string name = line.substr(0, first);
        const std::string verdicts = line.substr(first + 1, second - first - 1);
        const long long delay = std::stoll(line.substr(second + 1));
        EXPECT_EQ(name, expected[n].name);
        EXPECT_EQ(verdicts, expected[n].verdicts) << name;
        if (delay >= 0) {
            std::cout << "  " << name << ": told after " << delay / 1000.0 << " ms\n";
            EXPECT_LT(delay, std::chrono::microseconds(kHang).count()) << name;
        }
        ++n;
    }
    EXPECT_EQ(n, expected.size()) << report;
}

TEST(NetlinkLinkWatch, TellsEachOutageOfTheLoopbackAtOnceAndItsEndOnce) {
    const auto report = test::RunInPrivateNetwork([] {
        if (!test::RunIp("link set lo up")) {
            return std::string("ip|cannot set lo up|-1\n");
        }
        Heard heard;
        NetlinkLinkWatch watch;
        std::string report =
            Step(heard, "watch", [&] { return watch.Watch("127.255.255.255", heard.Listener()); });
        report += Step(heard, "lo down", [] { return test::RunIp("link set lo down"); });
        report += Step(heard, "lo up", [] { return test::RunIp("link set lo up"); });
        report += Step(heard, "address removed",
                       [] { return test::RunIp("address del 127.0.0.1/8 dev lo"); });
        report += Step(heard, "address back",
                       [] { return test::RunIp("address add 127.0.0.1/8 dev lo"); });
        watch.Stop();
        report += Step(
            heard, "lo down after Stop", [] { return test::RunIp("link set lo down"); }, false);
        return report;
    });
    if (!report) {
        GTEST_SKIP() << test::kNoPrivateNetwork;
    }
    CheckReport(*report, {{"watch", "lo/"},
                          {"lo down", "lo/lo is down"},
                          {"lo up", "lo/"},
                          {"address removed", "/Network is unreachable"},
                          {"address back", "lo/"},
                          {"lo down after Stop", ""}});
}

TEST(NetlinkLinkWatch, TellsAVethWithoutCarrier) {
    const auto report = test::RunInPrivateNetwork([] {
        if (!test::RunIp("link add nkw0 type veth peer name nkw1") ||
            !test::RunIp("address add 10.77.0.1/24 broadcast 10.77.0.255 dev nkw0") ||
            !test::RunIp("link set nkw0 up")) {
            return std::string("ip|no veth pair|-1\n");
        }
        Heard heard;
        NetlinkLinkWatch watch;
        // The peer is down: nkw0 is up, has its address and its routes, and no carrier.
        std::string report =
            Step(heard, "watch", [&] { return watch.Watch("10.77.0.255", heard.Listener()); });
        report += Step(heard, "peer up", [] { return test::RunIp("link set nkw1 up"); });
        report += Step(heard, "peer down", [] { return test::RunIp("link set nkw1 down"); });
        report += Step(heard, "peer up again", [] { return test::RunIp("link set nkw1 up"); });
        report += Step(heard, "nkw0 down", [] { return test::RunIp("link set nkw0 down"); });
        return report;
    });
    if (!report) {
        GTEST_SKIP() << test::kNoPrivateNetwork;
    }
    CheckReport(*report, {{"watch", "nkw0/nkw0 has no carrier"},
                          {"peer up", "nkw0/"},
                          {"peer down", "nkw0/nkw0 has no carrier"},
                          {"peer up again", "nkw0/"},
                          {"nkw0 down", "nkw0/nkw0 is down"}});
}

// A host name cannot be judged by the interfaces: the watch refuses it and stays idle.
TEST(NetlinkLinkWatch, RefusesAnAddressThatIsNoNumber) {
    NetlinkLinkWatch watch;
    int heard = 0;
    EXPECT_FALSE(watch.Watch("no.such.host.invalid", [&](const LinkVerdict&) { ++heard; }));
    EXPECT_EQ(heard, 0);
}

} // namespace
} // namespace nkmidi
