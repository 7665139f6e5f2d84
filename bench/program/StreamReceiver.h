// Takes the datagrams that arrive at a listener on a thread of its own and tallies each
// device's numbered stream (the messages a PacedController streams, as the bridge or the raw
// forwarder sends them on).
#pragma once

#include "DatagramListener.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace nkbench {

// What the listener saw of one device's stream.
struct StreamTally {
    std::uint64_t Received = 0;
    std::uint64_t OutOfOrder = 0; // numbers below one already seen
    std::uint32_t Next = 0;
};

class StreamReceiver {
public:
    StreamReceiver(DatagramListener& listener, int devices);
    ~StreamReceiver();
    StreamReceiver(const StreamReceiver&) = delete;
    StreamReceiver& operator=(const StreamReceiver&) = delete;

    // Ends once no datagram has come for the time.
    std::vector<StreamTally> Finish(std::chrono::milliseconds quiet);
    std::uint64_t Strays() const { return strays_; }

private:
    void Run();
    void Count(const std::string& text);

    DatagramListener& listener_;
    std::vector<StreamTally> tallies_;
    std::uint64_t strays_ = 0;
    std::atomic<bool> stopping_{false};
    std::chrono::milliseconds quiet_{0};
    std::thread thread_;
};

} // namespace nkbench
