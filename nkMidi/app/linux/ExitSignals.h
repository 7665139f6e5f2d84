// SIGTERM, SIGINT and SIGHUP end the program like the Exit command, so a logout or a service
// manager never leaves a device or the single-instance lock behind.
#pragma once

#include <nkCom.h>

namespace nkmidi {

// From now on the three signals post the Exit command to window. Null stops that; the
// signals then end the program as the system does by default.
void RouteExitSignalsTo(NkWindowHandle window);

} // namespace nkmidi
