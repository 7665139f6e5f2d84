// The queue between a MIDI input's callback (the one producer) and the main window's thread
// (the one consumer): entries of 8 bytes, of which one always stays free, so that equal
// indices always mean empty. 64 entries (63 waiting messages) by default; a service that
// delivers many messages at once asks for more. The storage is allocated with the queue, so
// the producer never allocates. No locks; each side publishes its index with a release store
// and reads the other's with an acquire load.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace nkmidi {

struct MidiQueueEntry {
    std::uint32_t Time;    // milliseconds since the input was started, as the service gave it
    std::uint32_t Message; // status byte, data byte 1, data byte 2 from the lowest byte; top 0
};
static_assert(sizeof(MidiQueueEntry) == 8);

class MidiEventQueue {
public:
    static constexpr std::uint32_t kDefaultEntries = 64;

    // entries is at least 2.
    explicit MidiEventQueue(std::uint32_t entries = kDefaultEntries)
        : size_(entries < 2 ? 2 : entries), entries_(std::make_unique<MidiQueueEntry[]>(size_)) {}

    // At most this many messages wait at a time.
    std::uint32_t MaxWaiting() const noexcept { return size_ - 1; }

    // Producer: stores the entry unless the queue is full; gives false when it was dropped.
    bool TryPush(const MidiQueueEntry& entry) noexcept {
        const std::uint32_t write = write_.load(std::memory_order_relaxed);
        const std::uint32_t next = (write + 1) % size_;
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
        read_.store((read + 1) % size_, std::memory_order_release);
        return true;
    }

private:
    const std::uint32_t size_;
    const std::unique_ptr<MidiQueueEntry[]> entries_;
    std::atomic<std::uint32_t> read_{0};
    std::atomic<std::uint32_t> write_{0};
};

} // namespace nkmidi
