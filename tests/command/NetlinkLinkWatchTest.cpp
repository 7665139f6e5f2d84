// The link watch of Linux against the real kernel, in a network of the test's own: the loopback
// set down and up, its address removed and given back, and a veth pair whose peer is down (no
// carrier) and then up. Each outage and each end must be told once, at once; the delay from the
// change to the verdict is measured and printed, and only a hang (2 s) fails. When a carrier
// arrives, the kernel lets the link pass packets only once its link watch has run, up to a second
// later; until then the interface is rightly "not connected", and that verdict may come between.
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

std::string Written(const LinkVerdict& verdict) {
    return verdict.Interface + "/" + verdict.Problem;
}

// A change and the verdicts that must follow it ("interface/problem", comma-separated).
struct Step {
    const char* name;
    std::function<bool()> change;
    std::string verdicts;
    // A verdict that may be told first, on the way to the expected ones.
    const char* mayPassThrough = nullptr;

    std::string SettlesOn() const { return verdicts.substr(verdicts.rfind(',') + 1); }
};

// One line per step: its name, the verdicts heard after the change and the delay of the first in
// microseconds (-1 for none). Each step waits until the verdict it settles on is heard, then the
// quiet time; a step after which nothing is to be told waits only the quiet time.
std::string RunSteps(Heard& heard, const std::vector<Step>& steps) {
    std::string report;
    for (const Step& step : steps) {
        const std::size_t before = heard.Verdicts.size();
        if (!step.change()) {
            report += std::string(step.name) + "|change failed|-1\n";
            continue;
        }
        const auto changed = Clock::now();
        if (!step.verdicts.empty()) {
            DispatchFor(kHang, [&] {
                return heard.Verdicts.size() > before &&
                       Written(heard.Verdicts.back().second) == step.SettlesOn();
            });
        }
        DispatchFor(kQuietAfter, [] { return false; });
        std::string verdicts;
        for (std::size_t n = before; n < heard.Verdicts.size(); ++n) {
            verdicts += (verdicts.empty() ? "" : ",") + Written(heard.Verdicts[n].second);
        }
        const long long delay = heard.Verdicts.size() > before
                                    ? std::chrono::duration_cast<std::chrono::microseconds>(
                                          heard.Verdicts[before].first - changed)
                                          .count()
                                    : -1;
        report += std::string(step.name) + "|" + verdicts + "|" + std::to_string(delay) + "\n";
    }
    return report;
}

void CheckReport(const std::string& report, const std::vector<Step>& expected) {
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
        const Step& step = expected[n];
        EXPECT_EQ(name, step.name);
        if (step.mayPassThrough != nullptr &&
            verdicts == std::string(step.mayPassThrough) + "," + step.verdicts) {
            std::cout << "  " << name << ": passed through " << step.mayPassThrough << "\n";
        } else {
            EXPECT_EQ(verdicts, step.verdicts) << name;
        }
        if (delay >= 0) {
            std::cout << "  " << name << ": told after " << delay / 1000.0 << " ms\n";
            EXPECT_LT(delay, std::chrono::microseconds(kHang).count()) << name;
        }
        ++n;
    }
    EXPECT_EQ(n, expected.size()) << report;
}

TEST(NetlinkLinkWatch, TellsEachOutageOfTheLoopbackAtOnceAndItsEndOnce) {
    Heard heard;
    NetlinkLinkWatch watch;
    const std::vector<Step> steps = {
        {"watch", [&] { return watch.Watch("127.255.255.255", heard.Listener()); }, "lo/"},
        {"lo down", [] { return test::RunIp("link set lo down"); }, "lo/lo is down"},
        {"lo up", [] { return test::RunIp("link set lo up"); }, "lo/"},
        {"address removed", [] { return test::RunIp("address del 127.0.0.1/8 dev lo"); },
         "/Network is unreachable"},
        {"address back", [] { return test::RunIp("address add 127.0.0.1/8 dev lo"); }, "lo/"},
        {"lo down after Stop",
         [&] {
             watch.Stop();
             return test::RunIp("link set lo down");
         },
         ""}};
    const auto report = test::RunInPrivateNetwork([&] {
        if (!test::RunIp("link set lo up")) {
            return std::string("ip|cannot set lo up|-1\n");
        }
        return RunSteps(heard, steps);
    });
    if (!report) {
        GTEST_SKIP() << test::kNoPrivateNetwork;
    }
    CheckReport(*report, steps);
}

TEST(NetlinkLinkWatch, TellsAVethWithoutCarrier) {
    Heard heard;
    NetlinkLinkWatch watch;
    const char* const arriving = "nkw0/nkw0 is not connected";
    // The peer is down at first: nkw0 is up, has its address and its routes, and no carrier.
    const std::vector<Step> steps = {
        {"watch", [&] { return watch.Watch("10.77.0.255", heard.Listener()); },
         "nkw0/nkw0 has no carrier"},
        {"peer up", [] { return test::RunIp("link set nkw1 up"); }, "nkw0/", arriving},
        {"peer down", [] { return test::RunIp("link set nkw1 down"); }, "nkw0/nkw0 has no carrier"},
        {"peer up again", [] { return test::RunIp("link set nkw1 up"); }, "nkw0/", arriving},
        {"nkw0 down", [] { return test::RunIp("link set nkw0 down"); }, "nkw0/nkw0 is down"}};
    const auto report = test::RunInPrivateNetwork([&] {
        if (!test::RunIp("link add nkw0 type veth peer name nkw1") ||
            !test::RunIp("address add 10.77.0.1/24 broadcast 10.77.0.255 dev nkw0") ||
            !test::RunIp("link set nkw0 up")) {
            return std::string("ip|no veth pair|-1\n");
        }
        return RunSteps(heard, steps);
    });
    if (!report) {
        GTEST_SKIP() << test::kNoPrivateNetwork;
    }
    CheckReport(*report, steps);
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
