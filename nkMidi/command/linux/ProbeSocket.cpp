#include "command/LinkProbes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nkmidi {

namespace {

ProbeFailure SystemFailure(int error) {
    ProbeFailure failure{ProbeFailure::Kind::Other, std::strerror(error)};
    if (error == EADDRINUSE) {
        failure.kind = ProbeFailure::Kind::PortInUse;
    } else if (error == EACCES) {
        failure.kind = ProbeFailure::Kind::Forbidden;
    }
    return failure;
}

} // namespace

ProbeSocket::~ProbeSocket() {
    if (socket_ >= 0) {
        ::close(static_cast<int>(socket_));
    }
}

ProbeStep ProbeSocket::Start() {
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
    if (const int error = ::getaddrinfo(address.c_str(), service.c_str(), &hints, &found);
        error != 0) {
        return ProbeFailure{error == EAI_NONAME ? ProbeFailure::Kind::NotANumber
                                                : ProbeFailure::Kind::Other,
                            ::gai_strerror(error)};
    }
    peerSize_ = static_cast<unsigned>(std::min<std::size_t>(found->ai_addrlen, peer_.size()));
    std::memcpy(peer_.data(), found->ai_addr, peerSize_);
    ::freeaddrinfo(found);
    return std::nullopt;
}

ProbeStep ProbeSocket::Open() {
    const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        return SystemFailure(errno);
    }
    socket_ = probe;
    const int on = 1;
    if (::setsockopt(probe, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
        return SystemFailure(errno);
    }
    return std::nullopt;
}

ProbeStep ProbeSocket::Connect() {
    if (::connect(static_cast<int>(socket_), reinterpret_cast<const sockaddr*>(peer_.data()),
                  peerSize_) != 0) {
        return SystemFailure(errno);
    }
    return std::nullopt;
}

ProbeStep ProbeSocket::Bind(unsigned port) {
    const int on = 1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = htons(static_cast<std::uint16_t>(port));
    const int probe = static_cast<int>(socket_);
    if (::setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(probe, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        return SystemFailure(errno);
    }
    return std::nullopt;
}

} // namespace nkmidi
