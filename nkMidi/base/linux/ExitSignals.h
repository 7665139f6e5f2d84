// SIGTERM, SIGINT and SIGHUP end the program like the Exit command, so a logout or a service
// manager never leaves a device or the single-instance lock behind.
#pragma once

#include "base/WindowHandle.h"

namespace nkmidi {

// From now on the three signals post the Exit command to window. Null means the program is
// ending: from then on the signals are absorbed, so that a repeated signal cannot cut the
// release of the devices and the lock short.
void RouteExitSignalsTo(WindowHandle window);

} // namespace nkmidi
