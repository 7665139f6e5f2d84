// Whether the link library's endpoint can open its socket on a port: a socket is made as the
// endpoint makes it (a datagram socket for broadcasts, its address reusable, bound to the port
// on every address) and closed again at once. Nothing is sent.
#pragma once

#include <string>

namespace nkmidi {

// Empty when the socket opens; otherwise why not, in words ("another program holds it", "only
// the administrator may open ports below 1024", or the system's text).
std::string ProbeEndpointSocket(unsigned port);

} // namespace nkmidi
