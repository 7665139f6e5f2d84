/*
 * Each step of the probe is one or two system calls on a single IPv4 datagram socket, and answers
 * nothing on success or a ProbeFailure made from errno. Open comes first, since Connect and Bind
 * work on the descriptor it leaves in socket_; the destructor closes it whatever the later steps
 * answered.
 */
#include "command/LinkProbes.h"

#include "base/SystemErrorText.h"

#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nkmidi {

namespace {

ProbeFailure SystemFailure(int error) {
    ProbeFailure failure{ProbeFailure::Kind::Other, SystemErrorText(error)};
    if (error == EADDRINUSE) {
        failure.kind = ProbeFailure::Kind::PortInUse;
    } else if (error == EACCES) {
        failure.kind = ProbeFailure::Kind::Forbidden;
    }
    return failure;
}

sockaddr_in SocketAddress(std::uint32_t address, unsigned port) {
    sockaddr_in socketAddress{};
    socketAddress.sin_family = AF_INET;
    socketAddress.sin_addr.s_addr = htonl(address);
    socketAddress.sin_port = htons(static_cast<std::uint16_t>(port));
    return socketAddress;
}

} // namespace

ProbeSocket::~ProbeSocket() {
    if (socket_ >= 0) {
        ::close(static_cast<int>(socket_));
    }
}

ProbeStep ProbeSocket::Open() {
    const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        return SystemFailure(errno);
    }
    // Kept before the option is set, so that the destructor closes the socket even when Open fails
    // below.
    socket_ = probe;
    // Connect fails with EACCES for a broadcast address unless this option is set.
    const int on = 1;
    if (::setsockopt(probe, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
        return SystemFailure(errno);
    }
    return std::nullopt;
}

ProbeStep ProbeSocket::Connect(std::uint32_t address, unsigned port) {
    const sockaddr_in peer = SocketAddress(address, port);
    if (::connect(static_cast<int>(socket_), reinterpret_cast<const sockaddr*>(&peer),
                  sizeof peer) != 0) {
        return SystemFailure(errno);
    }
    return std::nullopt;
}

ProbeStep ProbeSocket::Bind(unsigned port) {
    const int on = 1;
    const sockaddr_in local = SocketAddress(INADDR_ANY, port);
    const int probe = static_cast<int>(socket_);
    // The option counts for this bind only when it is set before it.
    if (::setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::bind(probe, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        return SystemFailure(errno);
    }
    return std::nullopt;
}

} // namespace nkmidi
