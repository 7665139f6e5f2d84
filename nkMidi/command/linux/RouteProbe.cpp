#include "command/RouteProbe.h"

#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nkmidi {

// Connecting a datagram socket sends nothing: the kernel only looks up the route and remembers
// the peer. Broadcast addresses need the permission a sending socket has.
std::string ProbeRoute(const std::string& address, unsigned port) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    // The settings hold numeric addresses; a name is never looked up here, where it could wait,
    // and is taken as reachable.
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int error = ::getaddrinfo(address.c_str(), service.c_str(), &hints, &found);
        error != 0) {
        return error == EAI_NONAME ? std::string() : std::string(::gai_strerror(error));
    }
    std::string problem;
    const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    if (probe < 0 || ::setsockopt(probe, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0 ||
        ::connect(probe, found->ai_addr, found->ai_addrlen) != 0) {
        problem = std::strerror(errno);
    }
    if (probe >= 0) {
        ::close(probe);
    }
    ::freeaddrinfo(found);
    return problem;
}

} // namespace nkmidi
