#include "ThreadTimers.h"

#include <windows.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace nkcom::win {

namespace {

// The system gives the callback only the timer's id; this maps it to the endpoint's callback.
// The library's functions are called from one thread, so the list needs no lock.
std::vector<std::pair<UINT_PTR, ThreadTimerProc>> timerProcs;

auto FindTimer(UINT_PTR timer) {
    return std::find_if(timerProcs.begin(), timerProcs.end(),
                        [timer](const auto& entry) { return entry.first == timer; });
}

void CALLBACK DispatchThreadTimer(HWND, UINT, UINT_PTR timer, DWORD) {
    const auto entry = FindTimer(timer);
    if (entry != timerProcs.end()) {
        entry->second();
    }
}

} // namespace

TimerId SetThreadTimer(unsigned milliseconds, ThreadTimerProc proc) {
    const UINT_PTR timer = SetTimer(nullptr, 0, milliseconds, DispatchThreadTimer);
    if (timer != 0) {
        timerProcs.emplace_back(timer, proc);
    }
    return timer;
}

void KillThreadTimer(TimerId timer) {
    KillTimer(nullptr, timer);
    const auto entry = FindTimer(timer);
    if (entry != timerProcs.end()) {
        timerProcs.erase(entry);
    }
}

} // namespace nkcom::win
