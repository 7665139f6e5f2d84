// Whether a datagram to an address and port can leave this machine now: the system is asked
// for a route to it, as a send would be, without anything being sent.
#pragma once

#include <string>

namespace nkmidi {

// Empty when the numeric address can be reached (or is a name, which is not looked up here);
// otherwise why not, in the system's words ("Network is unreachable").
std::string ProbeRoute(const std::string& address, unsigned port);

} // namespace nkmidi
