// A second JACK client with one MIDI input, connected to a controller port like the bridge:
// it records when the next event reaches its process callback. Its figures are the JACK part
// of the bridge's path (the controller's cycle handing over to the clients it feeds).
#pragma once

#include "DatagramListener.h"

#include <jack/jack.h>

#include <atomic>
#include <optional>
#include <string>

namespace nkbench {

class ArrivalProbe {
public:
    ArrivalProbe(const char* name, const std::string& source);
    ~ArrivalProbe();
    ArrivalProbe(const ArrivalProbe&) = delete;
    ArrivalProbe& operator=(const ArrivalProbe&) = delete;

    bool IsReady() const { return client_ != nullptr; }
    // Call before the event is sent; WaitArrival then gives the moment it arrived.
    void Arm();
    std::optional<Clock::time_point> WaitArrival(std::chrono::milliseconds limit);

private:
    static int OnProcess(jack_nframes_t frames, void* self);

    jack_client_t* client_ = nullptr;
    jack_port_t* port_ = nullptr;
    std::atomic<bool> armed_{false};
    std::atomic<bool> arrived_{false};
    Clock::time_point arrival_{};
};

} // namespace nkbench
