// The MIDI path up to the main window: the event queue alone, and the way of one event from
// the service's thread (MidiInCallback) through the queue and a posted message to the drain on
// the window's thread, with the nkMessaging layer's real loop.
#include "NkWindowPoster.h"
#include "midi/MidiEventQueue.h"
#include "midi/MidiInput.h"

#include "base/WindowMessages.h"

#include <Messaging.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace nkmidi {
namespace {

using Clock = std::chrono::steady_clock;

void QueuePushPop(benchmark::State& state) {
    MidiEventQueue queue;
    MidiQueueEntry entry{};
    std::uint32_t n = 0;
    for (auto _ : state) {
        queue.TryPush({n, n & 0xFFFFFF});
        queue.TryPop(entry);
        benchmark::DoNotOptimize(entry);
        ++n;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(QueuePushPop);

// Drains the input's queue when 963 arrives and ends the loop's run.
class DrainingWindow : public nkmsg::MessageHandler {
public:
    explicit DrainingWindow(MidiInput*& input) : input_(input) {}
    nkmsg::LResult HandleMessage(NkWindow*, unsigned message, nkmsg::WParam,
                                 nkmsg::LParam) override {
        if (message == MsgMidiData) {
            input_->BeginDrain();
            MidiQueueEntry entry{};
            while (input_->Queue.TryPop(entry)) {
                Drained = Clock::now();
            }
            nkmsg::Quit(0);
        }
        return 0;
    }
    Clock::time_point Drained;

private:
    MidiInput*& input_;
};

// One event at a time: a producer thread stamps the time and calls the callback; the window's
// thread runs its loop until the drain. Reports p50 and p99 of the latency in microseconds.
void CallbackToDrain(benchmark::State& state) {
    MidiInput* input = nullptr;
    DrainingWindow handler(input);
    NkWindow* window = nkmsg::CreateTarget(handler);
    NkWindowPoster poster(window);
    MidiInput midiInput(poster, 0);
    midiInput.Handle = reinterpret_cast<MidiInHandle>(&midiInput);
    input = &midiInput;

    std::atomic<int> go{0};
    std::atomic<bool> stop{false};
    Clock::time_point sent;
    std::thread producer([&] {
        int seen = 0;
        while (!stop.load(std::memory_order_acquire)) {
            const int now = go.load(std::memory_order_acquire);
            if (now == seen) {
                std::this_thread::yield();
                continue;
            }
            seen = now;
            sent = Clock::now();
            MidiInCallback(midiInput.Handle, MimData, &midiInput, 0x643C90, 0);
        }
    });

    std::vector<double> latencies;
    for (auto _ : state) {
        go.fetch_add(1, std::memory_order_release);
        nkmsg::Run();
        const auto latency = std::chrono::duration<double>(handler.Drained - sent).count();
        state.SetIterationTime(latency);
        latencies.push_back(latency * 1e6);
    }
    stop.store(true, std::memory_order_release);
    producer.join();
    nkmsg::DestroyTarget(window);

    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty()) {
        state.counters["p50_us"] = latencies[latencies.size() / 2];
        state.counters["p99_us"] = latencies[latencies.size() * 99 / 100];
    }
}
BENCHMARK(CallbackToDrain)->UseManualTime()->Iterations(20000);

} // namespace
} // namespace nkmidi

BENCHMARK_MAIN();
