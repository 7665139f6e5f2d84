// The cost of the COM switches' 10 ms polling while nothing changes, and the delay from a
// line change to the main window's handling of it, up to the REMOTE message handed on.
//
// IdlePolling runs the polling thread on a pseudo-terminal opened by the Linux serial service;
// a pseudo-terminal has no modem lines, so each status read is answered by another ioctl of
// the same terminal (FIONREAD), which costs the same system call. The counter CpuPercent is
// the process's CPU time over wall time, in percent of one core.
#include "DispatchUntil.h"
#include "SwitchFakes.h"

#include "base/WindowMessages.h"
#include "switches/ComSwitchOperations.h"
#include "switches/linux/LinuxSerialPorts.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace nkmidi {
namespace {

double ProcessCpuSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

const SerialSystemCalls& StatusAsFionread() {
    static const SerialSystemCalls calls = [] {
        SerialSystemCalls wrapped = SystemSerialCalls();
        wrapped.Ioctl = [](int descriptor, unsigned long request, void* argument) {
            if (request == TIOCMGET) {
                return SystemSerialCalls().Ioctl(descriptor, FIONREAD, argument);
            }
            return SystemSerialCalls().Ioctl(descriptor, request, argument);
        };
        return wrapped;
    }();
    return calls;
}

class PinnedPseudoTerminal final : public ComPathPins {
public:
    std::string path;
    std::vector<ComPathPin> ReadComPathPins() const override { return {{"COM7", path}}; }
};

void IdlePolling(benchmark::State& state) {
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ::grantpt(master);
    ::unlockpt(master);
    PinnedPseudoTerminal pins;
    pins.path = ::ptsname(master);
    LinuxSerialPorts ports(pins, {}, StatusAsFionread());
    test::FakeHost host;
    test::FakePrompt prompt;
    test::RecordingWindow window;
    host.settings.Com = ComSettings{.ComPort = "COM7", .ComDevice = 10};
    const bool watched = state.range(0) != 0;
    host.settings.Com.Cts = host.settings.Com.Dcd = host.settings.Com.Dsr = host.settings.Com.Ri =
        watched;
    ComSwitchOperations switches(host, window.Poster(), ports, prompt, host);
    if (switches.StartComSwitches(false) != ComStartResult::Started) {
        state.SkipWithError("the pseudo-terminal did not open");
        ::close(master);
        return;
    }
    double cpu = 0;
    double wall = 0;
    for (auto _ : state) {
        const double cpuBefore = ProcessCpuSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        cpu += ProcessCpuSeconds() - cpuBefore;
        wall +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    }
    switches.StopComSwitches();
    ::close(master);
    state.counters["CpuPercent"] = 100.0 * cpu / wall;
}
BENCHMARK(IdlePolling)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"watched"})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One line change of the fake port, at a varying phase of the polling cycle, until the main
// window's thread has composed and handed on its REMOTE message.
void LineChangeToRemoteMessage(benchmark::State& state) {
    test::FakeSerialService service;
    test::FakeHost host;
    test::FakePrompt prompt;
    test::RecordingWindow window;
    host.settings.Com = ComSettings{.ComPort = "COM3", .ComDevice = 10, .Cts = true};
    service.present = {3};
    ComSwitchOperations switches(host, window.Poster(), service, prompt, host);
    window.onMessage = [&](const test::ReceivedMessage& m) {
        if (m.message == MsgComSwitchChange) {
            if (const auto event = DecodeSwitchEvent(m.wParam, m.lParam)) {
                switches.OnComSwitchChange(*event);
            }
        }
    };
    switches.StartComSwitches(false);
    service.lines->WaitUntilSeen();
    bool pressed = false;
    long long changes = 0;
    for (auto _ : state) {
        pressed = !pressed;
        // Changes fall at every phase of the 10 ms polling cycle, as a user's do.
        std::this_thread::sleep_for(std::chrono::microseconds(
            (++changes * 3700) % std::chrono::microseconds(kComPollInterval).count()));
        const std::size_t sent = host.Entries("send").size();
        const auto start = std::chrono::steady_clock::now();
        service.lines->Set(pressed ? kModemCtsOn : 0);
        test::DispatchUntil([&] { return host.Entries("send").size() > sent; });

        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        host.log.clear();
    }
}
BENCHMARK(LineChangeToRemoteMessage)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(false);

} // namespace
} // namespace nkmidi

BENCHMARK_MAIN();
