/*
 * Keeps the pending timers in an unsorted vector with at most one entry per key; waiting and
 * calling the procs are left to the user of the list. A loop can sleep until NextDeadline, ask
 * DueAt for the expired keys and pass each to TakeForFiring, which checks again because an earlier
 * proc may have changed the list.
 */
#include "TimerList.h"

#include <algorithm>

namespace nkmsg {

Timer* TimerList::FindTimer(const TimerKey& key) {
    const auto found = std::find_if(timers_.begin(), timers_.end(),
                                    [&](const Timer& timer) { return timer.key == key; });
    // Points into timers_, so it holds only until the next insertion or removal.
    return found == timers_.end() ? nullptr : &*found;
}

void TimerList::Set(const Timer& timer) {
    if (Timer* pending = FindTimer(timer.key)) {
        *pending = timer;
    } else {
        timers_.push_back(timer);
    }
}

bool TimerList::Kill(const TimerKey& key) {
    const auto removed =
        std::erase_if(timers_, [&](const Timer& timer) { return timer.key == key; });
    return removed != 0;
}

void TimerList::KillAllOf(std::uint64_t target) {
    std::erase_if(timers_, [&](const Timer& timer) { return timer.key.target == target; });
}

std::optional<Clock::time_point> TimerList::NextDeadline() const {
    std::optional<Clock::time_point> next;
    for (const Timer& timer : timers_) {
        if (!next || timer.deadline < *next) {
            next = timer.deadline;
        }
    }
    return next;
}

std::vector<TimerKey> TimerList::DueAt(Clock::time_point now) const {
    std::vector<const Timer*> due;
    for (const Timer& timer : timers_) {
        if (timer.deadline <= now) {
            due.push_back(&timer);
        }
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const Timer* a, const Timer* b) { return a->deadline < b->deadline; });
    // Keys are copied out, since pointers into timers_ would not survive a proc that sets or kills
    // timers.
    std::vector<TimerKey> keys;
    keys.reserve(due.size());
    for (const Timer* timer : due) {
        keys.push_back(timer->key);
    }
    return keys;
}

std::optional<Timer> TimerList::TakeForFiring(const TimerKey& key, Clock::time_point now) {
    Timer* timer = FindTimer(key);
    if (timer == nullptr || timer->deadline > now) {
        return std::nullopt;
    }
    // Copied first, as Kill erases the element that timer points to.
    Timer fired = *timer;
    if (timer->mode == TimerMode::OneShot) {
        Kill(key);
    } else {
        // Due at 100 with a period of 50 but fired at 180, the timer is next due at 230.
        timer->deadline = now + timer->period;
    }
    return fired;
}

} // namespace nkmsg
