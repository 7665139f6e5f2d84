/*
 * Times a note from the JACK cycle that writes it to the datagram that reports it, and compares
 * this with plain loopback sends. MeasureBridgeLatency sets up server, controller, probe and
 * listener, then starts the bridge and runs three samples per round, one after another: RawSample,
 * RawWakeSample and BridgeSample. They share one listener, so each has to take its own datagram
 * before the next begins. A round counts only when all three succeed, and the collected vectors
 * then go through DistributionRow and RatioRow into the printed table.
 */
#include "Measurements.h"

#include "ArrivalProbe.h"
#include "BridgeProcess.h"
#include "DatagramListener.h"
#include "Figures.h"
#include "JackTestServer.h"
#include "PacedController.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace nkbench {

namespace {

using std::chrono::duration;
using std::chrono::milliseconds;
using Micros = duration<double, std::micro>;

// Sends one datagram on request from a thread of its own, a moment after the request, so that
// the listener is already waiting for it as it waits for the bridge's.
class WakingSender {
public:
    explicit WakingSender(unsigned port) : sender_(port) {
        thread_ = std::thread([this] { Run(); });
    }
    ~WakingSender() {
        {
            // The flag is set under the mutex so that Run cannot miss it between its check and its
            // wait; the join then lets the thread finish before the members go away.
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    WakingSender(const WakingSender&) = delete;
    WakingSender& operator=(const WakingSender&) = delete;

    // Allows one request at a time: WaitSent must have returned before the next call, since Run
    // reads bytes_ without the mutex while it sends.
    void Request(const std::string& bytes) {
        std::lock_guard lock(mutex_);
        bytes_ = bytes;
        sent_.reset();
        pending_ = true;
        changed_.notify_all();
    }
    // The moment the datagram was handed to the system, or none when sending failed.
    std::optional<Clock::time_point> WaitSent() {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !pending_; });
        return sent_;
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            changed_.wait(lock, [this] { return pending_ || stopping_; });
            if (stopping_) {
                return;
            }
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
            // Taken before the send, so the cost of the send call is part of the sample.
            const auto at = Clock::now();
            const bool sent = sender_.Send(bytes_);
            lock.lock();
            sent_ = sent ? std::optional(at) : std::nullopt;
            pending_ = false;
            changed_.notify_all();
        }
    }

    BroadcastSender sender_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string bytes_;
    std::optional<Clock::time_point> sent_;
    bool pending_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

// One datagram the size of the bridge's, sent on loopback and taken back by the same thread:
// no thread waits on the way.
std::optional<double> RawSample(BroadcastSender& sender, DatagramListener& listener,
                                const std::string& text) {
    const auto sent = Clock::now();
    // The trailing 0x80 byte goes out with the datagram but is not in the text compared below, so
    // a sample succeeds only if Text comes back without it.
    if (!sender.Send(text + '\x80')) {
        return std::nullopt;
    }
    const auto datagram = listener.Receive(milliseconds(1000));
    if (!datagram || datagram->Text != text) {
        return std::nullopt;
    }
    return Micros(datagram->Arrival - sent).count();
}

// The same datagram sent by another thread while the listener waits for it.
std::optional<double> RawWakeSample(WakingSender& sender, DatagramListener& listener,
                                    const std::string& text) {
    sender.Request(text + '\x80');
    const auto datagram = listener.Receive(milliseconds(1000));
    // Called even when nothing was received, so that the sender is idle again before the next
    // request.
    const auto sent = sender.WaitSent();
    if (!datagram || !sent || datagram->Text != text) {
        return std::nullopt;
    }
    return Micros(datagram->Arrival - *sent).count();
}

std::vector<std::string> DistributionRow(const std::string& name,
                                         const std::vector<double>& samples) {
    return {name, std::to_string(samples.size()), Fixed(Percentile(samples, 0.50), 1),
            Fixed(Percentile(samples, 0.99), 1), Fixed(Percentile(samples, 1.0), 1)};
}

std::vector<std::string> RatioRow(const std::string& name, const std::vector<double>& samples,
                                  const std::vector<double>& baseline) {
    const auto ratio = [&](double fraction) {
        // An empty or all-zero baseline gives 0.00 instead of a division by zero; 90 us against 60
        // us gives 1.50.
        const double base = Percentile(baseline, fraction);
        return Fixed(base > 0 ? Percentile(samples, fraction) / base : 0, 2);
    };
    return {name, "", ratio(0.50), ratio(0.99), ""};
}

// Both times are in microseconds and start at the same written moment, so their difference is the
// part after the JACK hop.
struct BridgeTimes {
    double Total;   // written by the controller until the datagram arrived
    double JackHop; // written until a client fed by the same port ran its process callback
};

// One NOTE ON written by the controller until its REMOTE message arrives.
std::optional<BridgeTimes> BridgeSample(PacedController& controller, ArrivalProbe& probe,
                                        DatagramListener& listener, unsigned key,
                                        unsigned velocity) {
    // The probe is armed before the request, because the next cycle may already carry the note.
    probe.Arm();
    controller.RequestTimed(
        {0x90, static_cast<unsigned char>(key), static_cast<unsigned char>(velocity)});
    const auto datagram = listener.Receive(milliseconds(1000));
    // All three waits run before any result is judged, so a failed sample still takes back its
    // request from the controller.
    const auto written = controller.WaitWritten(milliseconds(1000));
    const auto probed = probe.WaitArrival(milliseconds(1000));
    if (!datagram || !written || !probed || datagram->Text != RemoteText(0, 0x90, key, velocity)) {
        return std::nullopt;
    }
    return BridgeTimes{Micros(datagram->Arrival - *written).count(),
                       Micros(*probed - *written).count()};
}

} // namespace

int MeasureBridgeLatency(unsigned samples) {
    constexpr jack_nframes_t kFramesPerCycle = 256;
    constexpr unsigned kWarmUp = 20;
    nkmidi::test::JackTestServer server;
    // The controller does not start a server itself, so the server comes first. Locals go in
    // reverse order, which destroys the bridge before the listener, the probe, the controller and
    // the server.
    PacedController controller(ControllerName, 1, kFramesPerCycle);
    ArrivalProbe probe("nkbench-probe", PacedController::FullPortName(ControllerName, 0));
    DatagramListener listener;
    if (!server.IsRunning() || !controller.IsReady() || !probe.IsReady() || !listener.IsOpen()) {
        std::fprintf(stderr, "latency: the JACK server, the controller or the listener failed\n");
        return 1;
    }
    BridgeProcess bridge(BridgeIni(listener.Port(), 1), {{"NKMIDI_MIDI_API", "jack"}});
    if (!WaitUntil([&] { return controller.AllPortsConnected(); }, milliseconds(20000))) {
        std::fprintf(stderr, "latency: nkMidi did not connect; it said:\n%s",
                     bridge.Errors().c_str());
        return 1;
    }
    BroadcastSender sender(listener.Port());
    WakingSender wakingSender(listener.Port());
    std::vector<double> raw;
    std::vector<double> rawWaking;
    std::vector<double> bridged;
    std::vector<double> jackHops;
    std::vector<double> afterJack;
    unsigned failed = 0;
    // Raw and bridged samples alternate, so that both meet the same load of the machine.
    for (unsigned index = 0; index < samples + kWarmUp; ++index) {
        // Index 300 gives key 44 and velocity 3. Velocity stays within 1 to 127, as a NOTE ON with
        // velocity 0 means note off, and neighbouring rounds differ in text, so a stale datagram
        // is recognised.
        const unsigned key = index % 128;
        const unsigned velocity = 1 + (index / 128) % 127;
        const std::string text = RemoteText(0, 0x90, key, velocity);
        const auto rawSample = RawSample(sender, listener, text);
        const auto rawWakeSample = RawWakeSample(wakingSender, listener, text);
        const auto bridgeSample = BridgeSample(controller, probe, listener, key, velocity);
        if (!rawSample || !rawWakeSample || !bridgeSample) {
            // Counts warm-up rounds as well. All three samples of the round are dropped, so the
            // vectors keep equal lengths.
            ++failed;
            // A late datagram of a failed sample would be taken for the next one's.
            while (listener.Receive(milliseconds(200))) {
            }
            continue;
        }
        if (index >= kWarmUp) {
            raw.push_back(*rawSample);
            rawWaking.push_back(*rawWakeSample);
            bridged.push_back(bridgeSample->Total);
            jackHops.push_back(bridgeSample->JackHop);
            // Subtracted sample by sample, so the percentiles of the two parts need not add up to
            // that of the total.
            afterJack.push_back(bridgeSample->Total - bridgeSample->JackHop);
        }
    }
    const int exitCode = bridge.Stop();

    std::printf("Bridge overhead: controller event written in its JACK cycle (%u frames at "
                "48000 Hz) -> REMOTE datagram at a loopback listener\n",
                controller.FramesPerCycle());
    PrintTable({{"path", "samples", "p50 us", "p99 us", "max us"},
                DistributionRow("raw loopback, same thread (no wake-up)", raw),
                DistributionRow("raw loopback, listener waiting (1 wake-up)", rawWaking),
                DistributionRow("JACK -> nkMidi -> datagram", bridged),
                DistributionRow("  of it: JACK hop to a fed client", jackHops),
                DistributionRow("  of it: nkMidi process callback -> datagram", afterJack),
                RatioRow("ratio bridge / raw same thread", bridged, raw),
                RatioRow("ratio bridge / raw listener waiting", bridged, rawWaking)});
    // Only printed: neither a missed goal nor failed samples change the return value.
    std::printf("goal: p50 <= 2, p99 <= 3 times the raw figures\n");
    std::printf("failed samples: %u; nkMidi exit code after SIGTERM: %d\n", failed, exitCode);
    return 0;
}

} // namespace nkbench
