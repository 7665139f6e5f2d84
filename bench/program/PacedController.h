// A JACK client with MIDI output ports for the measurements: single messages whose moment of
// writing in the process cycle is recorded, and steady numbered streams on every port. Its
// process callback takes no lock and allocates nothing, so its own timing stays out of the
// figures.
#pragma once

#include "DatagramListener.h"

#include <jack/jack.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nkbench {

// The number of a streamed message, carried in its status nibble and its two data bytes.
struct StreamNumber {
    static std::array<unsigned char, 3> Bytes(std::uint32_t number);
    // The number of a control change as the bridge's command text carries it.
    static std::uint32_t Of(unsigned status, unsigned data1, unsigned data2);
};

// The JACK client name under which the measurements run their controller.
inline constexpr const char* ControllerName = "nkbench";

class PacedController {
public:
    // framesPerCycle: the server's buffer size is set to it, so that a stream spreads over
    // many cycles as a player's controls do.
    PacedController(const char* name, int ports, jack_nframes_t framesPerCycle);
    ~PacedController();
    PacedController(const PacedController&) = delete;
    PacedController& operator=(const PacedController&) = delete;

    // The full JACK name of a port of the controller called name.
    static std::string FullPortName(const std::string& name, int port);

    bool IsReady() const { return client_ != nullptr; }
    jack_nframes_t FramesPerCycle() const;
    // Whether at least that many other clients (the bridge, a baseline) read every port.
    bool AllPortsConnected(int clients = 1) const;

    // Writes the message on port 0 in the next cycle. WaitWritten then gives the moment it
    // was written, or none when no cycle took it within the time.
    void RequestTimed(std::array<unsigned char, 3> bytes);
    std::optional<Clock::time_point> WaitWritten(std::chrono::milliseconds limit);

    // From the next cycle on, every port sends perSecond numbered messages a second, evenly
    // spaced in frames, until StopStreams.
    void StartStreams(unsigned perSecond);
    void StopStreams();
    std::uint64_t Sent(int port) const;

private:
    enum class Request { None, Pending, Written };
    enum class Streaming { Off, Starting, On };
    struct Port {
        jack_port_t* Handle = nullptr;
        std::atomic<std::uint64_t> Sent{0};
    };
    static int OnProcess(jack_nframes_t frames, void* self);
    void WriteStreams(jack_nframes_t frames);

    jack_client_t* client_ = nullptr;
    std::vector<Port> ports_;
    std::array<unsigned char, 3> timedBytes_{};
    std::atomic<Request> request_{Request::None};
    Clock::time_point writtenAt_{};
    std::atomic<Streaming> streaming_{Streaming::Off};
    unsigned perSecond_ = 0;
    jack_nframes_t streamStart_ = 0;
};

} // namespace nkbench
