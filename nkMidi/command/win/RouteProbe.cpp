#include "command/RouteProbe.h"

#include "command/win/SystemErrorText.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <string>

namespace nkmidi {

// Connecting a datagram socket sends nothing: the system only looks up the route and remembers
// the peer. Broadcast addresses need the permission a sending socket has.
std::string ProbeRoute(const std::string& address, unsigned port) {
    WSADATA data{};
    if (const int error = WSAStartup(MAKEWORD(2, 2), &data); error != 0) {
        return SystemErrorText(error);
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    // The settings hold numeric addresses; a name is never looked up here, where it could wait,
    // and is taken as reachable.
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    std::string problem;
    if (const int error = getaddrinfo(address.c_str(), service.c_str(), &hints, &found);
        error != 0) {
        if (error != EAI_NONAME) {
            problem = SystemErrorText(error);
        }
    } else {
        const SOCKET probe = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
        const BOOL on = TRUE;
        if (probe == INVALID_SOCKET ||
            setsockopt(probe, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on),
                       sizeof on) != 0 ||
            connect(probe, found->ai_addr, static_cast<int>(found->ai_addrlen)) != 0) {
            problem = SystemErrorText(WSAGetLastError());
        }
        if (probe != INVALID_SOCKET) {
            closesocket(probe);
        }
        freeaddrinfo(found);
    }
    WSACleanup();
    return problem;
}

} // namespace nkmidi
