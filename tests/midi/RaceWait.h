// Waiting in the race tests, whose two threads hand work to each other many thousand times.
// While the other thread runs on a core of its own it answers within microseconds, and a waiter
// that keeps looking meets it at the finest grain. When more threads want to run than there are
// cores, the other thread may be waiting for the waiter's core: after a short while of looking
// the waiter naps, and the thread that a nap lets run, or that wakes from one, runs at once,
// where a waiter that only yields may hand its core to a busy neighbour for a whole time slice,
// thousands of times over. A run in which nothing moved for kStuck is stuck: that wait and every
// later one of the run end at once.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <utility>

namespace nkmidi::test {

class RaceWait {
public:
    // Only a run that went wrong stands still this long, also on a loaded machine.
    static constexpr std::chrono::seconds kStuck{5};

    // progress: a count that grows while the run moves.
    explicit RaceWait(std::function<std::uint64_t()> progress) : progress_(std::move(progress)) {}

    // Waits until done() holds; false when the run is stuck.
    template <typename Done> bool Until(const Done& done) {
        using Clock = std::chrono::steady_clock;
        std::uint64_t seen = progress_();
        const auto start = Clock::now();
        auto lastMove = start;
        while (!done()) {
            if (stuck_.load(std::memory_order_relaxed)) {
                return false;
            }
            if (Clock::now() - start < kLookingTime) {
                continue;
            }
            std::this_thread::sleep_for(kNap);
            if (const std::uint64_t now = progress_(); now != seen) {
                seen = now;
                lastMove = Clock::now();
            } else if (Clock::now() - lastMove > kStuck) {
                stuck_.store(true);
                return false;
            }
        }
        return true;
    }

    bool Stuck() const { return stuck_.load(); }

private:
    // The other thread, when it runs, answers within a few microseconds.
    static constexpr std::chrono::microseconds kLookingTime{50};
    static constexpr std::chrono::microseconds kNap{50};

    std::function<std::uint64_t()> progress_;
    std::atomic<bool> stuck_{false};
};

} // namespace nkmidi::test
