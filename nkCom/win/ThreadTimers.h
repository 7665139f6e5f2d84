// Timers of the calling thread that belong to no window (SetTimer with no window handle);
// their callbacks run from that thread's message loop.
#pragma once

#include "EndpointPlatform.h"

namespace nkcom::win {

// Returns 0 when no timer could be set.
TimerId SetThreadTimer(unsigned milliseconds, ThreadTimerProc proc);
void KillThreadTimer(TimerId timer);

} // namespace nkcom::win
