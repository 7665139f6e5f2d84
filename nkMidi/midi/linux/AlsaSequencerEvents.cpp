/*
 * Translates sequencer events and port lists into the program's terms, keeping no state and making
 * no sequencer calls. The service's reader thread sorts events by source: those of the system's
 * announce port go through AnnouncementFromSequencerEvent, whose result IsGoneBy then tests
 * against each input in use, and the rest through ShortMessageFromSequencerEvent.
 * SelectMidiInputPorts makes the device list out of the raw port list, and a position in its
 * result is the device number the service opens.
 */
#include "midi/linux/AlsaSequencerEvents.h"

#include "midi/ShortMessage.h"

#include <algorithm>

namespace nkmidi {

std::optional<std::uint32_t> ShortMessageFromSequencerEvent(const snd_seq_event_t& event) {
    // Both are views of the event's one data union; the type decides which of them a case takes
    // its values from.
    const auto& note = event.data.note;
    const auto& control = event.data.control;
    const std::uint32_t channel = control.channel & 0x0F;
    switch (event.type) {
    case SND_SEQ_EVENT_NOTEON:
        return PackShortMessage(0x90 | (note.channel & 0x0F), note.note, note.velocity);
    case SND_SEQ_EVENT_NOTEOFF:
        return PackShortMessage(0x80 | (note.channel & 0x0F), note.note, note.velocity);
    case SND_SEQ_EVENT_KEYPRESS:
        return PackShortMessage(0xA0 | (note.channel & 0x0F), note.note, note.velocity);
    case SND_SEQ_EVENT_CONTROLLER:
        return PackShortMessage(0xB0 | channel, control.param, control.value);
    case SND_SEQ_EVENT_PGMCHANGE:
        // Program change and channel pressure carry their single data byte in value, not in param;
        // data byte 2 stays 0.
        return PackShortMessage(0xC0 | channel, control.value);
    case SND_SEQ_EVENT_CHANPRESS:
        return PackShortMessage(0xD0 | channel, control.value);
    case SND_SEQ_EVENT_PITCHBEND: {
        // -8192 to 8191 around the centre; the message carries 0 to 16383 in two 7-bit bytes.
        const int value = std::clamp(control.value + 8192, 0, 16383);
        // The low seven bits go first. The centre, 0, becomes 8192 and is sent as 0x00, 0x40; the
        // top, 8191, becomes 16383 and is sent as 0x7F, 0x7F.
        return PackShortMessage(0xE0 | channel, value & 0x7F, (value >> 7) & 0x7F);
    }
    // System common and real-time messages, which the input callback then leaves out.
    case SND_SEQ_EVENT_QFRAME:
        return PackShortMessage(0xF1, control.value & 0x7F);
    case SND_SEQ_EVENT_SONGPOS:
        // Split like the pitch bend but without an offset: position 200 is sent as 0x48, 0x01.
        return PackShortMessage(0xF2, control.value & 0x7F, (control.value >> 7) & 0x7F);
    case SND_SEQ_EVENT_SONGSEL:
        return PackShortMessage(0xF3, control.value & 0x7F);
    case SND_SEQ_EVENT_TUNE_REQUEST:
        return PackShortMessage(0xF6);
    case SND_SEQ_EVENT_CLOCK:
        return PackShortMessage(0xF8);
    case SND_SEQ_EVENT_START:
        return PackShortMessage(0xFA);
    case SND_SEQ_EVENT_CONTINUE:
        return PackShortMessage(0xFB);
    case SND_SEQ_EVENT_STOP:
        return PackShortMessage(0xFC);
    case SND_SEQ_EVENT_SENSING:
        return PackShortMessage(0xFE);
    case SND_SEQ_EVENT_RESET:
        return PackShortMessage(0xFF);
    default:
        return std::nullopt;
    }
}

SequencerAnnouncement AnnouncementFromSequencerEvent(const snd_seq_event_t& event) {
    SequencerAnnouncement announcement;
    switch (event.type) {
    case SND_SEQ_EVENT_PORT_EXIT:
        announcement.What = SequencerAnnouncement::Gone::Port;
        break;
    case SND_SEQ_EVENT_CLIENT_EXIT:
        announcement.What = SequencerAnnouncement::Gone::Client;
        break;
    // These leave What at Nothing: the device list is reported as changed, but no input gets a
    // close notice.
    case SND_SEQ_EVENT_CLIENT_START:
    case SND_SEQ_EVENT_CLIENT_CHANGE:
    case SND_SEQ_EVENT_PORT_START:
    case SND_SEQ_EVENT_PORT_CHANGE:
        break;
    default:
        // Returned before the address is read, since other event types need not have filled it.
        return announcement;
    }
    announcement.DevicesChanged = true;
    announcement.Address = event.data.addr;
    return announcement;
}

bool IsGoneBy(const SequencerAnnouncement& announcement, const snd_seq_addr_t& source) {
    switch (announcement.What) {
    case SequencerAnnouncement::Gone::Port:
        return announcement.Address.client == source.client &&
               announcement.Address.port == source.port;
    case SequencerAnnouncement::Gone::Client:
        // The port is not compared, because an exiting client takes all its ports along: the exit
        // of client 20 hits inputs on both 20:0 and 20:1.
        return announcement.Address.client == source.client;
    case SequencerAnnouncement::Gone::Nothing:
        break;
    }
    return false;
}

std::vector<SequencerPort> SelectMidiInputPorts(std::vector<SequencerPort> ports,
                                                const std::vector<int>& ownClients) {
    constexpr unsigned kReadable = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
    std::erase_if(ports, [&](const SequencerPort& port) {
        // Without the test for its own clients the program could list its own ports as devices.
        // The capability test compares with the whole mask, so a port with only one of the two
        // bits is dropped too.
        return port.Client == SND_SEQ_CLIENT_SYSTEM ||
               std::find(ownClients.begin(), ownClients.end(), port.Client) != ownClients.end() ||
               (port.Capability & kReadable) != kReadable ||
               (port.Capability & SND_SEQ_PORT_CAP_NO_EXPORT) != 0;
    });
    // Puts 20:1, 14:0, 20:0 in the order 14:0, 20:0, 20:1, so the numbering does not depend on the
    // order in which the ports were listed.
    std::stable_sort(ports.begin(), ports.end(), [](const auto& a, const auto& b) {
        return a.Client != b.Client ? a.Client < b.Client : a.Port < b.Port;
    });
    for (auto& port : ports) {
        if (port.Name.empty()) {
            port.Name = port.ClientName;
        }
    }
    return ports;
}

} // namespace nkmidi
