// The timers of one loop: window timers keyed by target and id, thread timers by id alone.
// Setting a pending timer restarts it; a repeating timer's next expiry counts from the moment
// it fired, so a late loop does not get a burst of catch-up expiries.
#pragma once

#include "Messaging.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace nkmsg {

struct TimerKey {
    std::uint64_t target = 0; // 0 for a thread timer
    TimerId id = 0;
    bool operator==(const TimerKey&) const = default;
};

struct Timer {
    TimerKey key;
    Clock::duration period{};
    TimerMode mode = TimerMode::Repeating;
    Clock::time_point deadline;
    ThreadTimerProc proc = nullptr;
    void* context = nullptr;
};

class TimerList {
public:
    void Set(const Timer& timer);
    bool Kill(const TimerKey& key);
    void KillAllOf(std::uint64_t target);
    void Clear() { timers_.clear(); }

    std::optional<Clock::time_point> NextDeadline() const;

    // The keys of the timers due at now, in the order of their deadlines.
    std::vector<TimerKey> DueAt(Clock::time_point now) const;

    // Takes a due timer for firing: a one-shot timer is removed, a repeating one rescheduled.
    // Empty when the timer was killed or restarted to a later deadline meanwhile.
    std::optional<Timer> TakeForFiring(const TimerKey& key, Clock::time_point now);

private:
    Timer* FindTimer(const TimerKey& key);
    std::vector<Timer> timers_;
};

} // namespace nkmsg
