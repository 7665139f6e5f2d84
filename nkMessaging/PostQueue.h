// The bounded queue of posted messages of one loop: any thread pushes, the loop's own thread
// pops. Each cell carries a sequence number that tells pushers and the popper whose turn it is,
// so a push is one compare-and-swap on the tail plus two stores, never a wait, never memory.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace nkmsg {

struct PostedMessage {
    std::uint64_t target = 0;
    unsigned message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    // A text copied for the message (PostTextMessage): delivered as lParam and freed by the
    // loop after the handler returned, or when the message is dropped.
    char* ownedText = nullptr;
};

template <std::size_t Capacity> class PostQueue {
    static_assert((Capacity & (Capacity - 1)) == 0, "the capacity must be a power of two");

public:
    PostQueue() {
        for (std::size_t i = 0; i < Capacity; ++i) {
            cells_[i].sequence.store(i, std::memory_order_relaxed);
        }
    }

    // Any thread. False when the queue is full.
    bool Push(const PostedMessage& item) {
        std::size_t position = tail_.load(std::memory_order_relaxed);
        for (;;) {
            Cell& cell = cells_[position & (Capacity - 1)];
            const std::size_t sequence = cell.sequence.load(std::memory_order_acquire);
            const auto lag = static_cast<std::ptrdiff_t>(sequence - position);
            if (lag == 0) {
                if (tail_.compare_exchange_weak(position, position + 1,
                                                std::memory_order_relaxed)) {
                    cell.item = item;
                    cell.sequence.store(position + 1, std::memory_order_release);
                    return true;
                }
            } else if (lag < 0) {
                return false;
            } else {
                position = tail_.load(std::memory_order_relaxed);
            }
        }
    }

    // The owning thread only. False when nothing is ready; an item whose pusher has claimed its
    // cell but not yet filled it counts as not ready and is taken on a later call.
    bool Pop(PostedMessage& item) {
        Cell& cell = cells_[head_ & (Capacity - 1)];
        if (cell.sequence.load(std::memory_order_acquire) != head_ + 1) {
            return false;
        }
        item = cell.item;
        cell.sequence.store(head_ + Capacity, std::memory_order_release);
        ++head_;
        return true;
    }

private:
    struct Cell {
        std::atomic<std::size_t> sequence;
        PostedMessage item;
    };
    std::array<Cell, Capacity> cells_;
    alignas(64) std::atomic<std::size_t> tail_{0};
    alignas(64) std::size_t head_ = 0;
};

} // namespace nkmsg
