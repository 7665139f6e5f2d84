/*
 * Receives and sends loopback datagrams over plain UDP sockets. A DatagramListener binds to a port
 * that the system picks and reports it through Port, so that a sender can be pointed at it;
 * Receive then takes one datagram at a time and stamps it. Each object owns its descriptor, and -1
 * marks a socket that could not be set up.
 */
#include "DatagramListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace nkbench {

namespace {

// 4 MiB, so that a burst can wait in the socket instead of being dropped; the system may grant
// less.
constexpr int kReceiveBufferBytes = 4 << 20;

void SetOption(int descriptor, int option, int value) {
    ::setsockopt(descriptor, SOL_SOCKET, option, &value, sizeof value);
}

sockaddr_in LoopbackBroadcast(unsigned port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, "127.255.255.255", &address.sin_addr);
    return address;
}

} // namespace

DatagramListener::DatagramListener() {
    descriptor_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (descriptor_ < 0) {
        return;
    }
    // Must precede bind; it lets another socket that also sets the option share the port.
    SetOption(descriptor_, SO_REUSEADDR, 1);
    SetOption(descriptor_, SO_RCVBUF, kReceiveBufferBytes);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    socklen_t size = sizeof local;
    // The port in local is still 0, which asks for a free one; getsockname writes the chosen port
    // back.
    if (::bind(descriptor_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::getsockname(descriptor_, reinterpret_cast<sockaddr*>(&local), &size) != 0) {
        ::close(descriptor_);
        descriptor_ = -1;
        return;
    }
    port_ = ntohs(local.sin_port);
}

DatagramListener::~DatagramListener() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

std::optional<Datagram> DatagramListener::Receive(std::chrono::milliseconds limit) {
    pollfd ready{descriptor_, POLLIN, 0};
    if (::poll(&ready, 1, static_cast<int>(limit.count())) <= 0) {
        return std::nullopt;
    }
    char bytes[2048];
    const ssize_t size = ::recv(descriptor_, bytes, sizeof bytes, 0);
    // Taken before the text is copied, so the copy does not count as latency.
    const auto arrival = Clock::now();
    // Also catches an empty datagram, for which the size - 1 below would wrap around.
    if (size <= 0) {
        return std::nullopt;
    }
    // Drops the final checksum byte: 3 bytes received give a text of 2.
    return Datagram{std::string(bytes, static_cast<std::size_t>(size) - 1), arrival};
}

BroadcastSender::BroadcastSender(unsigned port) : port_(port) {
    descriptor_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (descriptor_ >= 0) {
        // Without this option the system refuses to send to a broadcast address.
        SetOption(descriptor_, SO_BROADCAST, 1);
    }
}

BroadcastSender::~BroadcastSender() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

bool BroadcastSender::Send(const std::string& bytes) {
    const sockaddr_in to = LoopbackBroadcast(port_);
    return ::sendto(descriptor_, bytes.data(), bytes.size(), 0,
                    reinterpret_cast<const sockaddr*>(&to),
                    sizeof to) == static_cast<ssize_t>(bytes.size());
}

} // namespace nkbench
