/*
 * Tries out whether a UDP port can be opened: a datagram socket is bound to it on all addresses
 * and closed again, with nothing sent or received. An empty text means that the bind succeeded;
 * otherwise Reason words the errno of the first call that failed.
 */
#include "command/SocketProbe.h"

#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nkmidi {

namespace {

std::string Reason(int error, unsigned port) {
    if (error == EADDRINUSE) {
        return "another program holds it";
    }
    // From 1024 up, a refused access keeps the system's own text.
    if (error == EACCES && port < 1024) {
        return "only the administrator may open ports below 1024";
    }
    return std::strerror(error);
}

} // namespace

std::string ProbeEndpointSocket(unsigned port) {
    const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        return Reason(errno, port);
    }
    const int on = 1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(static_cast<std::uint16_t>(port));
    std::string problem;
    if (::setsockopt(probe, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
        ::setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(probe, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        // Worded before close, which may change errno.
        problem = Reason(errno, port);
    }
    ::close(probe);
    return problem;
}

} // namespace nkmidi
