/*
 * Measures when a MIDI event reaches a JACK client. The constructor opens the client and connects
 * its input to the source port; Arm starts one measurement; OnProcess, called by JACK, stamps the
 * first cycle that holds an event; and WaitArrival hands that stamp to the caller. Both sides
 * share arrival_, which is plain data and may be read only after arrived_ is seen true.
 */
#include "ArrivalProbe.h"

#include "Measurements.h"

#include <jack/midiport.h>

namespace nkbench {

ArrivalProbe::ArrivalProbe(const char* name, const std::string& source) {
    jack_status_t status{};
    client_ = jack_client_open(
        name, static_cast<jack_options_t>(JackNoStartServer | JackUseExactName), &status);
    if (client_ == nullptr) {
        return;
    }
    port_ = jack_port_register(client_, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(client_, OnProcess, this);
    if (port_ == nullptr || jack_activate(client_) != 0 ||
        jack_connect(client_, source.c_str(), jack_port_name(port_)) != 0) {
        jack_client_close(client_);
        client_ = nullptr;
    }
}

ArrivalProbe::~ArrivalProbe() {
    if (client_ != nullptr) {
        jack_deactivate(client_);
        jack_client_close(client_);
    }
}

void ArrivalProbe::Arm() {
    // Cleared before armed_ is set: the release there lets the callback see the clear before it
    // can report a new arrival.
    arrived_.store(false, std::memory_order_relaxed);
    armed_.store(true, std::memory_order_release);
}

std::optional<Clock::time_point> ArrivalProbe::WaitArrival(std::chrono::milliseconds limit) {
    if (!WaitUntil([this] { return arrived_.load(std::memory_order_acquire); }, limit)) {
        armed_.store(false);
        return std::nullopt;
    }
    return arrival_;
}

int ArrivalProbe::OnProcess(jack_nframes_t frames, void* self) {
    auto& probe = *static_cast<ArrivalProbe*>(self);
    const bool hasEvent = jack_midi_get_event_count(jack_port_get_buffer(probe.port_, frames)) > 0;
    if (hasEvent && probe.armed_.load(std::memory_order_acquire)) {
        probe.arrival_ = Clock::now();
        probe.armed_.store(false, std::memory_order_relaxed);
        // The release publishes arrival_, written just above, to the acquiring load in
        // WaitArrival.
        probe.arrived_.store(true, std::memory_order_release);
    }
    return 0;
}

} // namespace nkbench
