// nkMidi as a process in a network of the test's own, broadcasting to 127.255.255.255 while its
// loopback is set down and up, which keeps its address and its local routes: each outage is told
// on standard error at once, also when no command is sent, and its end once. The delays from
// each change to the line are printed; only a hang (2 s) fails.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "PrivateNetwork.h"
#include "ProcessRunner.h"
#include "res/Strings.h"

namespace nkmidi {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kHang = 2s;

std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

std::string OutageLine(const std::string& problem) {
    return "nkMidi warning: " +
           FormatString(LoadString(IdsCommandsNotSent), {"127.255.255.255", problem}) + "\n";
}

std::string EndLine() {
    return "nkMidi information: " +
           FormatString(LoadString(IdsCommandsSentAgain), {"127.255.255.255"}) + "\n";
}

// Waits until the file holds the line count times; the delay since from in milliseconds, or -1
// for a hang.
double AwaitLine(const std::string& file, const std::string& line, std::size_t count,
                 Clock::time_point from) {
    while (Clock::now() - from < kHang) {
        if (CountOf(test::ReadFile(file), line) >= count) {
            return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
        }
        ::usleep(500);
    }
    return -1;
}

TEST(LinkOutageProcessTest, EachOutageOfTheLoopbackIsToldAtOnceAndItsEndOnce) {
    test::TempFolder home;
    test::TempFolder scratch;
    const auto report = test::RunInPrivateNetwork([&] {
        std::filesystem::create_directories(home.File("cfg"));
        test::WriteFile(home.File("cfg/nkMidi.ini"),
                        "[Network]\nBroadcastAddress=127.255.255.255\nPort=9871\n");
        // The loopback gets its address when it first comes up, and keeps it when set down.
        if (!test::RunIp("link set lo up") || !test::RunIp("link set lo down")) {
            return std::string("ip failed");
        }
        const auto started = Clock::now();
        const pid_t program = test::StartProcess(
            NKMIDI_PROGRAM, {"-m", "-a", home.Path(), "-i", home.File("cfg/nkMidi.ini")},
            {{"HOME", home.Path()},
             {"XDG_CONFIG_HOME", home.File("config")},
             {"XDG_RUNTIME_DIR", ""},
             {"DISPLAY", ""},
             {"WAYLAND_DISPLAY", ""}},
            scratch);
        const std::string err = scratch.File("stderr.txt");
        std::ostringstream delays;
        // Told at start: the loopback is down before any command. Each delay runs from just
        // before the change, so it holds the run of `ip` too.
        delays << "start " << AwaitLine(err, OutageLine("lo is down"), 1, started);
        const auto changes = [&](const char* change, const std::string& line, std::size_t count) {
            const auto from = Clock::now();
            test::RunIp(change);
            return AwaitLine(err, line, count, from);
        };
        delays << " up " << changes("link set lo up", EndLine(), 1);
        delays << " down " << changes("link set lo down", OutageLine("lo is down"), 2);
        delays << " up " << changes("link set lo up", EndLine(), 2);
        ::usleep(300000); // anything more would be told by now
        ::kill(program, SIGTERM);
        const test::ProcessResult result = test::FinishProcess(program, scratch);
        return delays.str() + "\n" + result.err;
    });
    if (!report) {
        GTEST_SKIP() << test::kNoPrivateNetwork;
    }
    const std::string delays = report->substr(0, report->find('\n'));
    const std::string err = report->substr(report->find('\n') + 1);
    std::cout << "  delays from the change to the line (ms): " << delays << "\n";
    EXPECT_EQ(delays.find("-1"), std::string::npos) << delays << "\n" << err;
    EXPECT_EQ(CountOf(err, OutageLine("lo is down")), 2u) << err;
    EXPECT_EQ(CountOf(err, EndLine()), 2u) << err;
}

} // namespace
} // namespace nkmidi
