#include "ThreadTimers.h"

#include <windows.h>

namespace nkcom::win {

namespace {

// The system gives the callback only the timer's id; this table maps it to the endpoint's
// callback. A fixed table, because the unloading library still kills its timer after the C++
// runtime has torn its containers down. The library's functions are called from one thread, so
// the table needs no lock; the endpoint uses one timer.
struct TimerSlot {
    UINT_PTR timer;
    ThreadTimerProc proc;
};
constexpr int TimerSlots = 8;
TimerSlot timerSlots[TimerSlots];

TimerSlot* FindSlot(UINT_PTR timer) {
    for (TimerSlot& slot : timerSlots) {
        if (slot.timer == timer) {
            return &slot;
        }
    }
    return nullptr;
}

void CALLBACK DispatchThreadTimer(HWND, UINT, UINT_PTR timer, DWORD) {
    if (TimerSlot* slot = FindSlot(timer)) {
        slot->proc();
    }
}

} // namespace

TimerId SetThreadTimer(unsigned milliseconds, ThreadTimerProc proc) {
    TimerSlot* slot = FindSlot(0);
    if (slot == nullptr) {
        return 0;
    }
    const UINT_PTR timer = SetTimer(nullptr, 0, milliseconds, DispatchThreadTimer);
    if (timer != 0) {
        *slot = {timer, proc};
    }
    return timer;
}

void KillThreadTimer(TimerId timer) {
    if (timer == 0) {
        return;
    }
    KillTimer(nullptr, timer);
    if (TimerSlot* slot = FindSlot(timer)) {
        *slot = {0, nullptr};
    }
}

} // namespace nkcom::win
