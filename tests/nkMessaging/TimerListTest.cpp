#include "TimerList.h"

#include <gtest/gtest.h>

namespace nkmsg {
namespace {

using std::chrono::milliseconds;

Timer MakeTimer(TimerId id, milliseconds period, TimerMode mode, Clock::time_point now) {
    Timer timer;
    timer.key = {7, id};
    timer.period = period;
    timer.mode = mode;
    timer.deadline = now + period;
    return timer;
}

TEST(TimerList, SettingAPendingTimerRestartsItWithTheNewDuration) {
    TimerList timers;
    const Clock::time_point start{};
    timers.Set(MakeTimer(1, milliseconds(1000), TimerMode::OneShot, start));
    // Set again 900 ms later for 1000 ms: not due at the first deadline, due at the second.
    timers.Set(MakeTimer(1, milliseconds(1000), TimerMode::OneShot, start + milliseconds(900)));
    EXPECT_TRUE(timers.DueAt(start + milliseconds(1000)).empty());
    EXPECT_EQ(timers.DueAt(start + milliseconds(1900)).size(), 1u);
    EXPECT_EQ(timers.NextDeadline(), start + milliseconds(1900));
}

TEST(TimerList, OneShotFiresOnceAndRepeatingIsRescheduledFromItsFiring) {
    TimerList timers;
    const Clock::time_point start{};
    timers.Set(MakeTimer(1, milliseconds(100), TimerMode::OneShot, start));
    timers.Set(MakeTimer(2, milliseconds(100), TimerMode::Repeating, start));
    const auto late = start + milliseconds(350);
    const auto due = timers.DueAt(late);
    ASSERT_EQ(due.size(), 2u);
    for (const TimerKey& key : due) {
        EXPECT_TRUE(timers.TakeForFiring(key, late).has_value());
    }
    // The one-shot timer is gone; the repeating one comes once more, 100 ms after the late
    // firing, without catching up the expiries it missed.
    EXPECT_FALSE(timers.TakeForFiring({7, 1}, late).has_value());
    EXPECT_EQ(timers.NextDeadline(), late + milliseconds(100));
}

TEST(TimerList, TimerKilledOrRestartedByAnEarlierHandlerDoesNotFire) {
    TimerList timers;
    const Clock::time_point start{};
    timers.Set(MakeTimer(1, milliseconds(10), TimerMode::OneShot, start));
    timers.Set(MakeTimer(2, milliseconds(20), TimerMode::OneShot, start));
    timers.Set(MakeTimer(3, milliseconds(30), TimerMode::OneShot, start));
    const auto now = start + milliseconds(50);
    const auto due = timers.DueAt(now);
    ASSERT_EQ(due.size(), 3u);
    EXPECT_EQ(due[0].id, 1u); // in the order of their deadlines
    // The handler of timer 1 kills timer 2 and restarts timer 3.
    timers.Kill({7, 2});
    timers.Set(MakeTimer(3, milliseconds(30), TimerMode::OneShot, now));
    EXPECT_FALSE(timers.TakeForFiring(due[1], now).has_value());
    EXPECT_FALSE(timers.TakeForFiring(due[2], now).has_value());
}

TEST(TimerList, KillAllOfATargetLeavesOtherTargetsAndThreadTimers) {
    TimerList timers;
    const Clock::time_point start{};
    Timer other = MakeTimer(1, milliseconds(10), TimerMode::Repeating, start);
    other.key.target = 8;
    Timer thread = MakeTimer(1, milliseconds(10), TimerMode::Repeating, start);
    thread.key.target = 0;
    timers.Set(MakeTimer(1, milliseconds(10), TimerMode::Repeating, start));
    timers.Set(other);
    timers.Set(thread);
    timers.KillAllOf(7);
    EXPECT_EQ(timers.DueAt(start + milliseconds(10)).size(), 2u);
}

} // namespace
} // namespace nkmsg
