#include "command/LinkProbes.h"

#include "command/win/SystemErrorText.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <algorithm>
#include <cstring>

namespace nkmidi {

namespace {

ProbeFailure SystemFailure(int error) {
    // A port held by a program that keeps it for itself is refused as an access.
    const bool inUse = error == WSAEADDRINUSE || error == WSAEACCES;
    return {inUse ? ProbeFailure::Kind::PortInUse : ProbeFailure::Kind::Other,
            SystemErrorText(static_cast<unsigned long>(error))};
}

SOCKET Handle(std::intptr_t socket) {
    return static_cast<SOCKET>(socket);
}

} // namespace

ProbeSocket::~ProbeSocket() {
    if (socket_ != -1) {
        closesocket(Handle(socket_));
    }
    if (started_) {
        WSACleanup();
    }
}

ProbeStep ProbeSocket::Start() {
    WSADATA data{};
    if (const int error = WSAStartup(MAKEWORD(2, 2), &data); error != 0) {
        return SystemFailure(error);
    }
    started_ = true;
    return std::nullopt;
}

ProbeStep ProbeSocket::LookUp(const std::string& address, unsigned port) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (const int error = getaddrinfo(address.c_str(), service.c_str(), &hints, &found);
        error != 0) {
        return ProbeFailure{error == EAI_NONAME ? ProbeFailure::Kind::NotANumber
                                                : ProbeFailure::Kind::Other,
                            SystemErrorText(static_cast<unsigned long>(error))};
    }
    peerSize_ = static_cast<unsigned>(std::min<std::size_t>(found->ai_addrlen, peer_.size()));
    std::memcpy(peer_.data(), found->ai_addr, peerSize_);
    freeaddrinfo(found);
    return std::nullopt;
}

ProbeStep ProbeSocket::Open() {
    const SOCKET probe = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (probe == INVALID_SOCKET) {
        return SystemFailure(WSAGetLastError());
    }
    socket_ = static_cast<std::intptr_t>(probe);
    const BOOL on = TRUE;
    if (setsockopt(probe, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on),
                   sizeof on) != 0) {
        return SystemFailure(WSAGetLastError());
    }
    return std::nullopt;
}

ProbeStep ProbeSocket::Connect() {
    if (connect(Handle(socket_), reinterpret_cast<const sockaddr*>(peer_.data()),
                static_cast<int>(peerSize_)) != 0) {
        return SystemFailure(WSAGetLastError());
    }
    return std::nullopt;
}

ProbeStep ProbeSocket::Bind(unsigned port) {
    const BOOL on = TRUE;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(static_cast<u_short>(port));
    if (setsockopt(Handle(socket_), SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on),
                   sizeof on) != 0 ||
        bind(Handle(socket_), reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        return SystemFailure(WSAGetLastError());
    }
    return std::nullopt;
}

} // namespace nkmidi
