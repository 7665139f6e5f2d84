// The queue between a MIDI input's callback (the one producer) and the main window's thread
// (the one consumer): 64 entries of 8 bytes, of which at most 63 hold waiting messages, so
// that equal indices always mean empty. No locks; each side publishes its index with a
// release store and reads the other's with an acquire load.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace nkmidi {

struct MidiQueueEntry {
    std::uint32_t Time;    // milliseconds since the input was started, as the service gave it
    std::uint32_t Message; // status byte, data byte 1, data byte 2 from the lowest byte; top 0
};
static_assert(sizeof(MidiQueueEntry) == 8);

class MidiEventQueue {
public:
    static constexpr std::uint32_t kEntries = 64;
    static constexpr std::uint32_t kMaxWaiting = kEntries - 1;

    // Producer: stores the entry unless 63 are waiting; gives false when it was dropped.
    bool TryPush(const MidiQueueEntry& entry) noexcept {
        const std::uint32_t write = write_.load(std::memory_order_relaxed);
        const std::uint32_t next = (write + 1) % kEntries;
        if (next == read_.load(std::memory_order_acquire)) {
            return false;
        }
        entries_[write] = entry;
        write_.store(next, std::memory_order_release);
        return true;
    }

    // Consumer: takes the oldest entry; gives false when none is waiting. The entry is copied
    // out before its place is given back to the producer.
    bool TryPop(MidiQueueEntry& entry) noexcept {
        const std::uint32_t read = read_.load(std::memory_order_relaxed);
        if (read == write_.load(std::memory_order_acquire)) {
            return false;
        }
        entry = entries_[read];
        read_.store((read + 1) % kEntries, std::memory_order_release);
        return true;
    }

private:
    std::array<MidiQueueEntry, kEntries> entries_{};
    std::atomic<std::uint32_t> read_{0};
    std::atomic<std::uint32_t> write_{0};
};
static_assert(sizeof(std::array<MidiQueueEntry, MidiEventQueue::kEntries>) == 512);

} // namespace nkmidi
