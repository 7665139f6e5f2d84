#include "Measurements.h"

#include "BridgeProcess.h"
#include "DatagramListener.h"
#include "Figures.h"
#include "JackTestServer.h"
#include "PacedController.h"
#include "ProcessUsage.h"
#include "RawForwarder.h"
#include "StreamReceiver.h"
#include "SyscallCounter.h"

#include <algorithm>
#include <cstdio>
#include <thread>

namespace nkbench {

namespace {

using std::chrono::milliseconds;

constexpr double MaxSyscallsPerEvent = 2.5;
constexpr double MaxCpuRatio = 2.0;
// The CPU window is cut into this many parts, each giving a ratio of its own. On a shared or
// virtual machine one part can be slowed for one program more than for the other; the median
// of the parts is the figure such a disturbance cannot move.
constexpr int CpuParts = 5;

// What one program cost while it forwarded the streams.
struct ProgramCost {
    double CpuSeconds = 0;
    std::optional<SyscallCounts> Syscalls;
    std::string SyscallsWhy;
    std::uint64_t Received = 0;
};

struct Configuration {
    int Devices;
    unsigned PerSecond;
};

struct CostRun {
    Configuration Setup;
    std::uint64_t Events = 0; // sent by the controller during the CPU window
    std::uint64_t Sent = 0;   // sent by the controller in all
    ProgramCost Bridge;
    ProgramCost Raw;
    std::vector<double> PartRatios; // the bridge's CPU time over the raw forwarder's, per part
};

std::uint64_t SentByAll(const PacedController& controller, int devices) {
    std::uint64_t sent = 0;
    for (int device = 0; device < devices; ++device) {
        sent += controller.Sent(device);
    }
    return sent;
}

double RunTime(pid_t pid) {
    double seconds = 0;
    ReadRunTime(pid, seconds);
    return seconds;
}

double Ratio(double bridge, double raw) {
    return raw > 0 ? bridge / raw : 0;
}

double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::uint64_t ReceivedByAll(const std::vector<StreamTally>& tallies) {
    std::uint64_t received = 0;
    for (const StreamTally& tally : tallies) {
        received += tally.Received;
    }
    return received;
}

// The streams go to the bridge and the raw forwarder at once; first a window in which only
// their CPU time is read, part by part, then one of the same length in which their system calls
// are counted.
std::optional<CostRun> MeasureOne(Configuration setup, unsigned seconds) {
    constexpr jack_nframes_t kFramesPerCycle = 256;
    nkmidi::test::JackTestServer server;
    PacedController controller(ControllerName, setup.Devices, kFramesPerCycle);
    DatagramListener bridgeListener;
    DatagramListener rawListener;
    if (!server.IsRunning() || !controller.IsReady() || !bridgeListener.IsOpen() ||
        !rawListener.IsOpen()) {
        std::fprintf(stderr, "event-cost: the JACK server, the controller or a listener failed\n");
        return std::nullopt;
    }
    BridgeProcess bridge(BridgeIni(bridgeListener.Port(), setup.Devices),
                         {{"NKMIDI_MIDI_API", "jack"}});
    RawForwarderProcess raw(rawListener.Port(), setup.Devices);
    if (!WaitUntil([&] { return controller.AllPortsConnected(2); }, milliseconds(20000))) {
        std::fprintf(stderr,
                     "event-cost: nkMidi or the raw forwarder did not connect; nkMidi "
                     "said:\n%s",
                     bridge.Errors().c_str());
        return std::nullopt;
    }
    // The program's start-up (Qt, the first scans) is not part of the run.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    std::fprintf(stderr, "event-cost: %d x %u/s: measuring\n", setup.Devices, setup.PerSecond);
    StreamReceiver bridgeReceiver(bridgeListener, setup.Devices);
    StreamReceiver rawReceiver(rawListener, setup.Devices);
    controller.StartStreams(setup.PerSecond);
    std::this_thread::sleep_for(std::chrono::seconds(1));

    CostRun run{setup, 0, 0, {}, {}, {}};
    const std::uint64_t sentBefore = SentByAll(controller, setup.Devices);
    const milliseconds part(1000 * seconds / CpuParts);
    for (int index = 0; index < CpuParts; ++index) {
        const double bridgeBefore = RunTime(bridge.Pid());
        const double rawBefore = RunTime(raw.Pid());
        std::this_thread::sleep_for(part);
        const double bridgeTime = RunTime(bridge.Pid()) - bridgeBefore;
        const double rawTime = RunTime(raw.Pid()) - rawBefore;
        run.Bridge.CpuSeconds += bridgeTime;
        run.Raw.CpuSeconds += rawTime;
        run.PartRatios.push_back(Ratio(bridgeTime, rawTime));
    }
    run.Events = SentByAll(controller, setup.Devices) - sentBefore;

    std::fprintf(stderr, "event-cost: %d x %u/s: counting system calls\n", setup.Devices,
                 setup.PerSecond);
    SyscallCounter bridgeCalls(bridge.Pid());
    SyscallCounter rawCalls(raw.Pid());
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    run.Bridge.Syscalls = bridgeCalls.Finish();
    run.Bridge.SyscallsWhy = bridgeCalls.Why();
    run.Raw.Syscalls = rawCalls.Finish();
    run.Raw.SyscallsWhy = rawCalls.Why();

    controller.StopStreams();
    run.Sent = SentByAll(controller, setup.Devices);
    run.Bridge.Received = ReceivedByAll(bridgeReceiver.Finish(milliseconds(1000)));
    run.Raw.Received = ReceivedByAll(rawReceiver.Finish(milliseconds(1000)));
    // Both leave the server at once: with its synchronous cycle, a client that was killed would
    // hold every other client up until the server's time-out.
    raw.Stop();
    bridge.Stop();
    std::fprintf(stderr, "event-cost: %d x %u/s: done\n", setup.Devices, setup.PerSecond);
    return run;
}

// Each program sends exactly one datagram per event, so the calls are counted per sendto:
// the count and the events it is divided by come from the same window.
std::string PerEvent(const std::optional<SyscallCounts>& counts, std::uint64_t calls) {
    if (!counts || counts->Of("sendto") == 0) {
        return "unavailable";
    }
    return Fixed(double(calls) / double(counts->Of("sendto")), 2);
}

std::string CpuPerEvent(const ProgramCost& cost, std::uint64_t events) {
    return events > 0 ? Fixed(1e6 * cost.CpuSeconds / double(events), 1) : "unavailable";
}

void PrintRun(const CostRun& run, unsigned seconds) {
    std::printf("\n%d device(s) x %u messages/s: CPU time over %u s, then system calls over %u s\n",
                run.Setup.Devices, run.Setup.PerSecond, seconds, seconds);
    const auto [lowest, highest] =
        std::minmax_element(run.PartRatios.begin(), run.PartRatios.end());
    std::vector<std::vector<std::string>> rows = {
        {"per forwarded event", "nkMidi", "raw forwarder", "ratio"},
        {"CPU time, us", CpuPerEvent(run.Bridge, run.Events), CpuPerEvent(run.Raw, run.Events),
         Fixed(Ratio(run.Bridge.CpuSeconds, run.Raw.CpuSeconds), 2)},
        {"  median of " + std::to_string(CpuParts) + " parts", "", "",
         Fixed(Median(run.PartRatios), 2)},
        {"  lowest - highest part", "", "", Fixed(*lowest, 2) + " - " + Fixed(*highest, 2)}};
    const auto& bridge = run.Bridge.Syscalls;
    const auto& raw = run.Raw.Syscalls;
    rows.push_back({"system calls", PerEvent(bridge, bridge ? bridge->Total : 0),
                    PerEvent(raw, raw ? raw->Total : 0), ""});
    std::uint64_t bridgeNamed = 0;
    std::uint64_t rawNamed = 0;
    for (const std::string& name : SyscallCounter::Named) {
        const std::uint64_t bridgeCount = bridge ? bridge->Of(name) : 0;
        const std::uint64_t rawCount = raw ? raw->Of(name) : 0;
        bridgeNamed += bridgeCount;
        rawNamed += rawCount;
        if (bridgeCount + rawCount > 0) {
            rows.push_back(
                {"  " + name, PerEvent(bridge, bridgeCount), PerEvent(raw, rawCount), ""});
        }
    }
    // The counters of one perf run can differ by a call or two at their ends.
    const auto rest = [](const std::optional<SyscallCounts>& counts, std::uint64_t named) {
        return counts && counts->Total > named ? counts->Total - named : 0;
    };
    rows.push_back({"  others", PerEvent(bridge, rest(bridge, bridgeNamed)),
                    PerEvent(raw, rest(raw, rawNamed)), ""});
    rows.push_back({"events sent / received",
                    std::to_string(run.Sent) + " / " + std::to_string(run.Bridge.Received),
                    std::to_string(run.Sent) + " / " + std::to_string(run.Raw.Received), ""});
    PrintTable(rows);
    if (!bridge) {
        std::printf("system calls unavailable: %s\n", run.Bridge.SyscallsWhy.c_str());
    }
}

} // namespace

int MeasureEventCost(unsigned seconds) {
    const Configuration setups[] = {{1, 1000}, {5, 1000}};
    std::vector<CostRun> runs;
    for (const Configuration& setup : setups) {
        const auto run = MeasureOne(setup, seconds);
        if (!run) {
            return 1;
        }
        runs.push_back(*run);
    }
    std::printf("Cost per forwarded event (JACK cycle 256 frames at 48000 Hz). nkMidi next to a "
                "raw forwarder:\na JACK client that sends each event by sendto from its process "
                "callback, measured in the same run.\n");
    for (const CostRun& run : runs) {
        PrintRun(run, seconds);
    }
    const CostRun& single = runs.front();
    std::printf(
        "\ngoal: at most %.1f system calls per event at 1 x 1000/s: %s\n", MaxSyscallsPerEvent,
        !single.Bridge.Syscalls || single.Bridge.Syscalls->Of("sendto") == 0 ? "unavailable"
        : double(single.Bridge.Syscalls->Total) / double(single.Bridge.Syscalls->Of("sendto")) <=
                MaxSyscallsPerEvent
            ? "met"
            : "NOT met");
    for (const CostRun& run : runs) {
        const bool met = Median(run.PartRatios) <= MaxCpuRatio;
        std::printf("goal: CPU per event at most %.0f x the raw forwarder's at %d x %u/s, median "
                    "of the parts: %s\n",
                    MaxCpuRatio, run.Setup.Devices, run.Setup.PerSecond, met ? "met" : "NOT met");
    }
    return 0;
}

} // namespace nkbench
