// SIGTERM, SIGINT and SIGHUP end the program like the Exit command, so a logout or a service
// manager never leaves a device or the single-instance lock behind. A signal that the program
// inherited as ignored (nohup, a background job of a shell) stays ignored.
#pragma once

#include "base/WindowHandle.h"

namespace nkmidi {

// A signal repeated within this time after the program began to end is absorbed, so that an
// impatient user or a service manager cannot cut the release of the devices short; one that
// comes later finds the end hung and ends the process at once.
inline constexpr unsigned kOrderlyEndSeconds = 3;

// From now on the signals post the Exit command to window. Null means the program is ending:
// from then on the signals no longer post anything, and one that comes kOrderlyEndSeconds or
// more after the end began ends the process, as the signal would without a handler.
void RouteExitSignalsTo(WindowHandle window);

} // namespace nkmidi
