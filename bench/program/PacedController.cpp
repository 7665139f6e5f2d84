/*
 * Runs a JACK client that writes MIDI events from its process callback and lets other threads
 * steer it without locks. A caller fills the plain fields, then stores an atomic state with
 * release; OnProcess loads it with acquire, so it sees those fields complete. In each cycle it
 * clears the port buffers, writes a requested message and records the moment, then lets
 * WriteStreams add the numbered messages that are due.
 */
#include "PacedController.h"

#include <jack/midiport.h>

#include <thread>

namespace nkbench {

// Packs 18 bits, so numbers repeat after 262144. For 20000 the bytes are 0xB1, 28 and 32, and Of
// turns them back: 16384 + 3584 + 32.
std::array<unsigned char, 3> StreamNumber::Bytes(std::uint32_t number) {
    return {static_cast<unsigned char>(0xB0 | ((number >> 14) & 0x0F)),
            static_cast<unsigned char>((number >> 7) & 0x7F),
            static_cast<unsigned char>(number & 0x7F)};
}

std::uint32_t StreamNumber::Of(unsigned status, unsigned data1, unsigned data2) {
    return ((status & 0x0F) << 14) | ((data1 & 0x7F) << 7) | (data2 & 0x7F);
}

namespace {
std::string LocalPortName(std::size_t port) {
    return "p" + std::to_string(port);
}
} // namespace

std::string PacedController::FullPortName(const std::string& name, int port) {
    return name + ":" + LocalPortName(static_cast<std::size_t>(port));
}

PacedController::PacedController(const char* name, int ports, jack_nframes_t framesPerCycle)
    : ports_(static_cast<std::size_t>(ports)) {
    jack_status_t status{};
    // JackUseExactName makes the open fail when the name is taken, where JACK would otherwise pick
    // another and FullPortName would no longer match.
    client_ = jack_client_open(
        name, static_cast<jack_options_t>(JackNoStartServer | JackUseExactName), &status);
    if (client_ == nullptr) {
        return;
    }
    for (std::size_t index = 0; index < ports_.size(); ++index) {
        ports_[index].Handle = jack_port_register(client_, LocalPortName(index).c_str(),
                                                  JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    }
    // Ports and callback are in place before activation, after which JACK may call OnProcess at
    // any moment.
    jack_set_process_callback(client_, OnProcess, this);
    if (jack_activate(client_) != 0 || jack_set_buffer_size(client_, framesPerCycle) != 0) {
        jack_client_close(client_);
        client_ = nullptr;
    }
}

PacedController::~PacedController() {
    if (client_ != nullptr) {
        jack_deactivate(client_);
        jack_client_close(client_);
    }
}

jack_nframes_t PacedController::FramesPerCycle() const {
    return jack_get_buffer_size(client_);
}

bool PacedController::AllPortsConnected(int clients) const {
    for (const Port& port : ports_) {
        if (port.Handle == nullptr || jack_port_connected(port.Handle) < clients) {
            return false;
        }
    }
    return true;
}

void PacedController::RequestTimed(std::array<unsigned char, 3> bytes) {
    timedBytes_ = bytes;
    request_.store(Request::Pending, std::memory_order_release);
}

std::optional<Clock::time_point> PacedController::WaitWritten(std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (request_.load(std::memory_order_acquire) != Request::Written) {
        if (Clock::now() > deadline) {
            request_.store(Request::None, std::memory_order_relaxed);
            return std::nullopt;
        }
        // Polls because the callback signals nothing but the atomic. The pause does not affect the
        // figure, as writtenAt_ is taken in the callback.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    request_.store(Request::None, std::memory_order_relaxed);
    return writtenAt_;
}

void PacedController::StartStreams(unsigned perSecond) {
    // Must not be 0, since WriteStreams divides by it.
    perSecond_ = perSecond;
    streaming_.store(Streaming::Starting, std::memory_order_release);
}

void PacedController::StopStreams() {
    streaming_.store(Streaming::Off, std::memory_order_release);
}

std::uint64_t PacedController::Sent(int port) const {
    return ports_[static_cast<std::size_t>(port)].Sent.load();
}

int PacedController::OnProcess(jack_nframes_t frames, void* self) {
    auto& controller = *static_cast<PacedController*>(self);
    for (const Port& port : controller.ports_) {
        // JACK requires a MIDI output buffer to be cleared in every cycle before events are
        // written.
        jack_midi_clear_buffer(jack_port_get_buffer(port.Handle, frames));
    }
    if (controller.request_.load(std::memory_order_acquire) == Request::Pending) {
        void* buffer = jack_port_get_buffer(controller.ports_[0].Handle, frames);
        jack_midi_event_write(buffer, 0, controller.timedBytes_.data(),
                              controller.timedBytes_.size());
        controller.writtenAt_ = Clock::now();
        controller.request_.store(Request::Written, std::memory_order_release);
    }
    // Comes after the message at offset 0, because JACK takes a buffer's events only in order of
    // time.
    controller.WriteStreams(frames);
    return 0;
}

// Message n of a stream is due at frame start + n * rate / perSecond; every message due
// before the end of this cycle is written at its offset in it.
void PacedController::WriteStreams(jack_nframes_t frames) {
    Streaming state = streaming_.load(std::memory_order_acquire);
    if (state == Streaming::Off) {
        return;
    }
    const jack_nframes_t cycleStart = jack_last_frame_time(client_);
    if (state == Streaming::Starting) {
        streamStart_ = cycleStart;
        // Exchanged rather than stored, so that a StopStreams call made since the load is not
        // overwritten by On.
        streaming_.compare_exchange_strong(state, Streaming::On);
    }
    const std::uint64_t rate = jack_get_sample_rate(client_);
    const jack_nframes_t elapsedAtEnd = cycleStart + frames - streamStart_;
    for (Port& port : ports_) {
        void* buffer = jack_port_get_buffer(port.Handle, frames);
        std::uint64_t number = port.Sent.load(std::memory_order_relaxed);
        for (;;) {
            // At 48000 Hz and 1000 a second, messages fall 48 frames apart: a first cycle of 256
            // frames takes numbers 0 to 5, and number 6, due at 288, gets offset 32 in the second.
            const std::uint64_t due = number * rate / perSecond_;
            if (due >= elapsedAtEnd) {
                break;
            }
            const std::uint64_t cycleOffset = cycleStart - streamStart_;
            const auto offset =
                static_cast<jack_nframes_t>(due > cycleOffset ? due - cycleOffset : 0);
            const auto bytes = StreamNumber::Bytes(static_cast<std::uint32_t>(number));
            if (jack_midi_event_write(buffer, offset, bytes.data(), bytes.size()) != 0) {
                break; // the port's buffer is full: the rest goes out in the next cycle
            }
            ++number;
        }
        port.Sent.store(number, std::memory_order_relaxed);
    }
}

} // namespace nkbench
