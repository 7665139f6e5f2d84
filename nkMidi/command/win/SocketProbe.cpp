/*
 * Finds out whether a UDP port can be opened by binding a socket to it on all addresses and
 * closing it at once. The answer is empty on success, else the reason of the first step that
 * failed. Windows Sockets are started and cleaned up within the one call, so nothing stays open
 * between calls.
 */
#include "command/SocketProbe.h"

#include "command/win/SystemErrorText.h"

#include <winsock2.h>

namespace nkmidi {

namespace {

std::string Reason(int error) {
    // A port held by a program that keeps it for itself is refused as an access.
    if (error == WSAEADDRINUSE || error == WSAEACCES) {
        return "another program holds it";
    }
    return SystemErrorText(static_cast<unsigned long>(error));
}

} // namespace

std::string ProbeEndpointSocket(unsigned port) {
    WSADATA data{};
    if (const int error = WSAStartup(MAKEWORD(2, 2), &data); error != 0) {
        // No clean-up is due when the start itself failed.
        return SystemErrorText(static_cast<unsigned long>(error));
    }
    std::string problem;
    const SOCKET probe = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (probe == INVALID_SOCKET) {
        problem = Reason(WSAGetLastError());
    } else {
        const BOOL on = TRUE;
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = htonl(INADDR_ANY);
        local.sin_port = htons(static_cast<u_short>(port));
        if (setsockopt(probe, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on),
                       sizeof on) != 0 ||
            setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on),
                       sizeof on) != 0 ||
            bind(probe, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
            // The last error is worded here because closesocket and WSACleanup may replace it.
            problem = Reason(WSAGetLastError());
        }
        closesocket(probe);
    }
    WSACleanup();
    return problem;
}

} // namespace nkmidi
