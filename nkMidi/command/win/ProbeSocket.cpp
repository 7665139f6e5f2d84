/*
 * Runs the probe's steps with Windows Sockets, each answering nothing on success or a ProbeFailure
 * with its kind and the system's text. Open must succeed before Connect or Bind, which use the
 * handle it stored. WSAStartup and WSACleanup have to pair up: Open undoes its own start when no
 * socket comes of it, and once a socket is stored the destructor does so.
 */
#include "command/LinkProbes.h"

#include "base/SystemErrorText.h"

#include <winsock2.h>

namespace nkmidi {

namespace {

ProbeFailure SystemFailure(int error) {
    // A port held by a program that keeps it for itself is refused as an access.
    const bool inUse = error == WSAEADDRINUSE || error == WSAEACCES;
    return {inUse ? ProbeFailure::Kind::PortInUse : ProbeFailure::Kind::Other,
            SystemErrorText(static_cast<unsigned long>(error))};
}

// The handle is kept as a signed number, in which INVALID_SOCKET would be -1, the value the
// destructor takes for no socket.
SOCKET Handle(std::intptr_t socket) {
    return static_cast<SOCKET>(socket);
}

sockaddr_in SocketAddress(std::uint32_t address, unsigned port) {
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_addr.s_addr = htonl(address);
    socketAddress.sin_port = htons(static_cast<u_short>(port));
    return socketAddress;
}

} // namespace

// Windows Sockets are started for the probe's socket and cleaned up with it.
ProbeSocket::~ProbeSocket() {
    if (socket_ != -1) {
        closesocket(Handle(socket_));
        WSACleanup();
    }
}

ProbeStep ProbeSocket::Open() {
    WSADATA data{};
    // WSAStartup gives its error as the result; WSAGetLastError cannot be relied on when it fails.
    if (const int error = WSAStartup(MAKEWORD(2, 2), &data); error != 0) {
        return SystemFailure(error);
    }
    const SOCKET probe = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (probe == INVALID_SOCKET) {
        // Read first, since WSACleanup may replace the last error.
        const int error = WSAGetLastError();
        WSACleanup();
        return SystemFailure(error);
    }
    // Stored before the option is set, so that a failure below still leaves the clean-up to the
    // destructor.
    socket_ = static_cast<std::intptr_t>(probe);
    const BOOL on = TRUE;
    if (setsockopt(probe, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on),
                   sizeof on) != 0) {
        return SystemFailure(WSAGetLastError());
    }
    return std::nullopt;
}

ProbeStep ProbeSocket::Connect(std::uint32_t address, unsigned port) {
    const sockaddr_in peer = SocketAddress(address, port);
    if (connect(Handle(socket_), reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0) {
        return SystemFailure(WSAGetLastError());
    }
    return std::nullopt;
}

ProbeStep ProbeSocket::Bind(unsigned port) {
    const BOOL on = TRUE;
    const sockaddr_in local = SocketAddress(INADDR_ANY, port);
    if (setsockopt(Handle(socket_), SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on),
                   sizeof on) != 0 ||
        bind(Handle(socket_), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        return SystemFailure(WSAGetLastError());
    }
    return std::nullopt;
}

} // namespace nkmidi
