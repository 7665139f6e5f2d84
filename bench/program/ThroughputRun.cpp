/*
 * Measures how many numbered messages nkMidi passes from a JACK controller to a UDP listener, and
 * the CPU time and memory this takes. MeasureBridgeThroughput sets up both ends, starts the
 * bridge, waits for its ports and streams for the given time, sampling the process once a second.
 * It then stops the streams, lets the receiver run dry, takes a last sample and ends the bridge,
 * in this order. One table shows the losses per device, the other the cost. The result is 1 when
 * the set-up fails and otherwise 0, whatever was lost.
 */
#include "Measurements.h"

#include "BridgeProcess.h"
#include "DatagramListener.h"
#include "Figures.h"
#include "JackTestServer.h"
#include "PacedController.h"
#include "ProcessUsage.h"
#include "StreamReceiver.h"

#include <cstdio>
#include <thread>

namespace nkbench {

namespace {

using std::chrono::milliseconds;

std::string KiB(long value) {
    return std::to_string(value) + " KiB";
}

} // namespace

int MeasureBridgeThroughput(int devices, unsigned perSecond, unsigned seconds) {
    constexpr jack_nframes_t kFramesPerCycle = 256;
    nkmidi::test::JackTestServer server;
    PacedController controller(ControllerName, devices, kFramesPerCycle);
    DatagramListener listener;
    if (!server.IsRunning() || !controller.IsReady() || !listener.IsOpen()) {
        std::fprintf(stderr,
                     "throughput: the JACK server, the controller or the listener failed\n");
        return 1;
    }
    BridgeProcess bridge(BridgeIni(listener.Port(), devices), {{"NKMIDI_MIDI_API", "jack"}});
    if (!WaitUntil([&] { return controller.AllPortsConnected(); }, milliseconds(20000))) {
        std::fprintf(stderr, "throughput: nkMidi did not connect; it said:\n%s",
                     bridge.Errors().c_str());
        return 1;
    }
    // The program's start-up (Qt, the first scans) is not part of the run.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // The baseline: its CPU time is subtracted at the end, so that start-up is not charged to the
    // messages.
    ProcessUsage before;
    ReadProcessUsage(bridge.Pid(), before);

    // Starts before the streams, so that the listener is being drained when the first message
    // arrives.
    StreamReceiver receiver(listener, devices);
    controller.StartStreams(perSecond);
    std::vector<ProcessUsage> perSecondUsage;
    const auto start = Clock::now();
    for (unsigned second = 1; second <= seconds; ++second) {
        // Waits for a point counted from the start, not for a second after the last sample, so the
        // time spent on reading does not add up: sample 3 is due at 3 s.
        std::this_thread::sleep_until(start + std::chrono::seconds(second));
        ProcessUsage usage;
        ReadProcessUsage(bridge.Pid(), usage);
        perSecondUsage.push_back(usage);
    }
    // Must come before Finish, which returns only after a full second without a datagram.
    controller.StopStreams();
    const auto tallies = receiver.Finish(milliseconds(1000));
    // Read while nkMidi still runs, as Stop ends the process that the figures come from.
    ProcessUsage after;
    ReadProcessUsage(bridge.Pid(), after);
    const int exitCode = bridge.Stop();

    std::printf("Throughput: %d devices x %u messages/s for %u s (JACK cycle %u frames at "
                "48000 Hz)\n",
                devices, perSecond, seconds, controller.FramesPerCycle());
    std::vector<std::vector<std::string>> rows = {
        {"device", "sent", "received", "lost", "out of order"}};
    std::uint64_t sent = 0;
    std::uint64_t received = 0;
    std::uint64_t lost = 0;
    for (int device = 0; device < devices; ++device) {
        const StreamTally& tally = tallies[static_cast<std::size_t>(device)];
        const std::uint64_t portSent = controller.Sent(device);
        // The minimum keeps the unsigned difference from wrapping: with 100 sent and 102 received
        // it gives 100 - 100 = 0.
        const std::uint64_t portLost = portSent - std::min(portSent, tally.Received);
        rows.push_back({std::to_string(device), std::to_string(portSent),
                        std::to_string(tally.Received), std::to_string(portLost),
                        std::to_string(tally.OutOfOrder)});
        sent += portSent;
        received += tally.Received;
        lost += portLost;
    }
    rows.push_back(
        {"all", std::to_string(sent), std::to_string(received), std::to_string(lost), ""});
    PrintTable(rows);

    const double cpu = after.CpuSeconds - before.CpuSeconds;
    // With 60 samples this is index 6, taken at 7 s; with fewer than ten it is the first one. The
    // run must last at least one second, since this and back() need a sample.
    const ProcessUsage& early = perSecondUsage[perSecondUsage.size() / 10];
    std::printf("\n");
    // 1.5 s of CPU time over 100000 received messages and a 60 s run gives 15.0 us per event and a
    // load of 2.5 %. With nothing received, the time per event is shown as 0 instead of dividing
    // by zero.
    PrintTable(
        {{"nkMidi", "value"},
         {"CPU time (run and until quiet)", Fixed(cpu, 2) + " s"},
         {"CPU time per event", Fixed(received > 0 ? 1e6 * cpu / double(received) : 0, 1) + " us"},
         {"CPU load", Fixed(100.0 * cpu / seconds, 1) + " % of one core"},
         {"VmHWM before the run", KiB(before.PeakResidentKiB)},
         {"VmHWM after the run", KiB(after.PeakResidentKiB)},
         {"VmRSS at 10 % of the run", KiB(early.ResidentKiB)},
         {"VmRSS at the end of the run", KiB(perSecondUsage.back().ResidentKiB)},
         {"VmRSS growth after 10 % of the run",
          KiB(perSecondUsage.back().ResidentKiB - early.ResidentKiB)}});
    std::printf("datagrams that were no stream message: %llu; nkMidi exit code after SIGTERM: "
                "%d\n",
                static_cast<unsigned long long>(receiver.Strays()), exitCode);
    return 0;
}

} // namespace nkbench
