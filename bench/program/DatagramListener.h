// A plain UDP socket bound to a port on all addresses, as the network's endpoints bind it,
// that takes the datagrams sent to 127.255.255.255 together with the bridge's own endpoint.
// Its receive time is taken right after the system hands the datagram over.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace nkbench {

using Clock = std::chrono::steady_clock;

struct Datagram {
    std::string Text; // without the checksum byte that ends a framed message
    Clock::time_point Arrival;
};

class DatagramListener {
public:
    DatagramListener();
    ~DatagramListener();
    DatagramListener(const DatagramListener&) = delete;
    DatagramListener& operator=(const DatagramListener&) = delete;

    bool IsOpen() const { return descriptor_ >= 0; }
    unsigned Port() const { return port_; }
    // The next datagram, or none when the time passes first.
    std::optional<Datagram> Receive(std::chrono::milliseconds limit);

private:
    int descriptor_ = -1;
    unsigned port_ = 0;
};

// Sends datagrams to 127.255.255.255 on a port: the raw loopback path that the bridge's
// figures are compared with.
class BroadcastSender {
public:
    explicit BroadcastSender(unsigned port);
    ~BroadcastSender();
    BroadcastSender(const BroadcastSender&) = delete;
    BroadcastSender& operator=(const BroadcastSender&) = delete;

    bool Send(const std::string& bytes);

private:
    int descriptor_ = -1;
    unsigned port_;
};

} // namespace nkbench
