#include "midi/MidiEventQueue.h"
#include "RaceWait.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace nkmidi {
namespace {

// From a fresh queue and with the indices moved on so that the entries wrap around the end.
TEST(MidiEventQueue, HoldsSixtyThreeAndKeepsOneEntryFree) {
    for (std::uint32_t offset : {0u, 40u, 63u}) {
        MidiEventQueue queue;
        MidiQueueEntry entry{};
        EXPECT_FALSE(queue.TryPop(entry));
        for (std::uint32_t i = 0; i < offset; ++i) {
            ASSERT_TRUE(queue.TryPush({0, 0}));
            ASSERT_TRUE(queue.TryPop(entry));
        }
        for (std::uint32_t i = 0; i < 63; ++i) {
            ASSERT_TRUE(queue.TryPush({i, i})) << offset << " " << i;
        }
        EXPECT_FALSE(queue.TryPush({63, 63})) << offset;
        ASSERT_TRUE(queue.TryPop(entry));
        EXPECT_EQ(entry.Message, 0u);
        EXPECT_TRUE(queue.TryPush({64, 64}));
        EXPECT_FALSE(queue.TryPush({65, 65}));
        std::vector<std::uint32_t> order;
        while (queue.TryPop(entry)) {
            order.push_back(entry.Message);
        }
        std::vector<std::uint32_t> expected;
        for (std::uint32_t i = 1; i < 63; ++i) {
            expected.push_back(i);
        }
        expected.push_back(64);
        EXPECT_EQ(order, expected) << offset;
    }
}

// One producer and one consumer at full speed. Every message is either delivered, in order, or
// dropped, and a drop happens only when the producer finds 63 messages waiting: it counts the
// messages that the consumer had published as taken before the attempt, which the queue's
// acquire of the read index must see as well.
TEST(MidiEventQueue, StressOneProducerOneConsumer) {
    constexpr std::uint32_t kMessages = 1'000'000;
    MidiEventQueue queue;
    std::atomic<std::uint32_t> taken{0};
    std::atomic<bool> producerDone{false};
    std::vector<bool> dropped(kMessages, false);
    std::uint32_t stored = 0;
    std::uint32_t earlyDrops = 0;

    std::atomic<std::uint32_t> attempted{0};
    test::RaceWait wait([&] {
        return attempted.load(std::memory_order_relaxed) + taken.load(std::memory_order_relaxed);
    });

    std::thread producer([&] {
        for (std::uint32_t sequence = 0; sequence < kMessages && !wait.Stuck(); ++sequence) {
            attempted.store(sequence, std::memory_order_relaxed);
            const std::uint32_t takenBefore = taken.load(std::memory_order_acquire);
            if (queue.TryPush({sequence, sequence & 0x00FFFFFF})) {
                ++stored;
            } else {
                dropped[sequence] = true;
                if (stored - takenBefore < queue.MaxWaiting()) {
                    ++earlyDrops;
                }
                // A full queue: let the consumer take a good part of it before going on, so
                // that both keep running side by side instead of the producer racing to its
                // end alone.
                wait.Until(
                    [&] { return taken.load(std::memory_order_acquire) - takenBefore >= 48; });
            }
        }
        producerDone.store(true, std::memory_order_release);
    });

    std::vector<std::uint32_t> delivered;
    delivered.reserve(kMessages);
    MidiQueueEntry entry{};
    bool popped = false;
    // The producer's end is read before the pop, so that nothing it stored is left behind.
    const auto poppedOrDone = [&] {
        const bool done = producerDone.load(std::memory_order_acquire);
        popped = queue.TryPop(entry);
        return popped || done;
    };
    while (wait.Until(poppedOrDone) && popped) {
        delivered.push_back(entry.Time);
        taken.fetch_add(1, std::memory_order_release);
    }
    producer.join();

    EXPECT_FALSE(wait.Stuck());
    EXPECT_EQ(earlyDrops, 0u);
    std::uint32_t dropCount = 0;
    for (bool drop : dropped) {
        dropCount += drop ? 1 : 0;
    }
    EXPECT_GT(dropCount, 0u);
    EXPECT_EQ(delivered.size() + dropCount, kMessages);
    EXPECT_EQ(delivered.size(), stored);
    // In order, each once, and exactly the ones not dropped.
    std::uint32_t mismatches = 0;
    for (std::size_t i = 0; i < delivered.size(); ++i) {
        if ((i > 0 && delivered[i] <= delivered[i - 1]) || dropped[delivered[i]]) {
            ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0u);
}

} // namespace
} // namespace nkmidi
