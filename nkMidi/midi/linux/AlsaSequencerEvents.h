// What the ALSA sequencer's events mean to the program: short messages from subscribed ports,
// and the system's announcements of clients and ports that come and go.
#pragma once

#include <alsa/asoundlib.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace nkmidi {

// The event as a short message; nothing for events that are no short message (system
// exclusive data, sequencer-internal events, announcements).
std::optional<std::uint32_t> ShortMessageFromSequencerEvent(const snd_seq_event_t& event);

struct SequencerAnnouncement {
    enum class Gone { Nothing, Port, Client };
    bool DevicesChanged = false;
    Gone What = Gone::Nothing;
    snd_seq_addr_t Address{}; // the port that exited, or a port of the client that exited
};

// A client or port that started, changed or exited. Nothing changes for other events.
SequencerAnnouncement AnnouncementFromSequencerEvent(const snd_seq_event_t& event);

// Whether an input opened on source is hit by the announced exit.
bool IsGoneBy(const SequencerAnnouncement& announcement, const snd_seq_addr_t& source);

struct SequencerPort {
    int Client = 0;
    int Port = 0;
    unsigned Capability = 0;
    std::string Name;
    std::string ClientName;
};

// The ports that are MIDI input devices to the program: readable and subscribable ports of
// other clients than the system's and the program's own, not hidden, in the order of client
// and port number. Their names are the port names (the client's name for a port without one).
std::vector<SequencerPort> SelectMidiInputPorts(std::vector<SequencerPort> ports,
                                                const std::vector<int>& ownClients);

} // namespace nkmidi
