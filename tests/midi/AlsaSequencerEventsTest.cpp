// Sequencer events and port lists as a desktop's sequencer gives them, turned into what the
// program sees.
#include "midi/linux/AlsaSequencerEvents.h"

#include <gtest/gtest.h>

namespace nkmidi {
namespace {

// The channel counts from 0, as in the status byte: channel 15 with a note-on gives 0x9F. Fields
// not set here stay zero through the empty braces.
snd_seq_event_t NoteEvent(snd_seq_event_type_t type, int channel, int note, int velocity) {
    snd_seq_event_t event{};
    event.type = type;
    event.data.note.channel = static_cast<unsigned char>(channel);
    event.data.note.note = static_cast<unsigned char>(note);
    event.data.note.velocity = static_cast<unsigned char>(velocity);
    return event;
}

// The value stays signed, which pitch bend needs for its lower half. Only the controller cases put
// a number in param; program change and channel pressure carry theirs in value.
snd_seq_event_t ControlEvent(snd_seq_event_type_t type, int channel, unsigned param, int value) {
    snd_seq_event_t event{};
    event.type = type;
    event.data.control.channel = static_cast<unsigned char>(channel);
    event.data.control.param = param;
    event.data.control.value = value;
    return event;
}

// The source is the system's announce port, while the client or port that the announcement is
// about travels in the data.
snd_seq_event_t AddressEvent(snd_seq_event_type_t type, int client, int port) {
    snd_seq_event_t event{};
    event.type = type;
    event.source = {SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE};
    event.data.addr = {static_cast<unsigned char>(client), static_cast<unsigned char>(port)};
    return event;
}

TEST(AlsaSequencerEvents, ChannelAndSystemEventsBecomeShortMessages) {
    struct Case {
        snd_seq_event_t event;
        // The status is the lowest byte, followed by the first and second data bytes: 0x643C90 is
        // status 0x90, note 60 (0x3C) and velocity 100 (0x64).
        std::uint32_t expected;
    };
    // A note-on with velocity 0 keeps its 0x9F status and is not turned into a note-off. For pitch
    // bend 8192 is added first: 1 becomes 8193, which splits into LSB 0x01 and MSB 0x40. Song
    // position 200 is 1 * 128 + 72, so LSB 0x48 and MSB 0x01. Clock, sensing and start are a
    // status byte alone.
    const Case cases[] = {
        {NoteEvent(SND_SEQ_EVENT_NOTEON, 0, 60, 100), 0x643C90},
        {NoteEvent(SND_SEQ_EVENT_NOTEON, 15, 60, 0), 0x003C9F},
        {NoteEvent(SND_SEQ_EVENT_NOTEOFF, 1, 60, 64), 0x403C81},
        {NoteEvent(SND_SEQ_EVENT_KEYPRESS, 2, 61, 30), 0x1E3DA2},
        {ControlEvent(SND_SEQ_EVENT_CONTROLLER, 1, 7, 0), 0x0007B1},
        {ControlEvent(SND_SEQ_EVENT_CONTROLLER, 0, 64, 127), 0x7F40B0},
        {ControlEvent(SND_SEQ_EVENT_PGMCHANGE, 0, 0, 5), 0x0005C0},
        {ControlEvent(SND_SEQ_EVENT_CHANPRESS, 9, 0, 99), 0x0063D9},
        // Pitch bend: -8192 .. 8191 around the centre, in two 7-bit bytes, LSB first.
        {ControlEvent(SND_SEQ_EVENT_PITCHBEND, 0, 0, 0), 0x4000E0},
        {ControlEvent(SND_SEQ_EVENT_PITCHBEND, 0, 0, -8192), 0x0000E0},
        {ControlEvent(SND_SEQ_EVENT_PITCHBEND, 3, 0, 8191), 0x7F7FE3},
        {ControlEvent(SND_SEQ_EVENT_PITCHBEND, 0, 0, 1), 0x4001E0},
        {ControlEvent(SND_SEQ_EVENT_SONGPOS, 0, 0, 200), 0x0148F2},
        {ControlEvent(SND_SEQ_EVENT_CLOCK, 0, 0, 0), 0xF8},
        {ControlEvent(SND_SEQ_EVENT_SENSING, 0, 0, 0), 0xFE},
        {ControlEvent(SND_SEQ_EVENT_START, 0, 0, 0), 0xFA},
    };
    for (const auto& c : cases) {
        // The type is a byte, which a stream would print as a character, so it is cast to show
        // which case failed.
        EXPECT_EQ(ShortMessageFromSequencerEvent(c.event), c.expected) << int(c.event.type);
    }
}

TEST(AlsaSequencerEvents, OtherEventsGiveNoShortMessage) {
    snd_seq_event_t sysex{};
    sysex.type = SND_SEQ_EVENT_SYSEX;
    // SysEx has variable length, and a NOTE event holds a whole note with its duration, so neither
    // fits a single three-byte message. The result must be nullopt and not 0, which would pass for
    // a message.
    for (const auto& event : {sysex, AddressEvent(SND_SEQ_EVENT_PORT_START, 20, 0),
                              NoteEvent(SND_SEQ_EVENT_NOTE, 0, 60, 100),
                              ControlEvent(SND_SEQ_EVENT_TEMPO, 0, 0, 120)}) {
        EXPECT_EQ(ShortMessageFromSequencerEvent(event), std::nullopt) << int(event.type);
    }
}

TEST(AlsaSequencerEvents, AnnouncementsOfPortsAndClients) {
    // The first two share a client and differ in port, and the third has another client, which
    // tells the exit of a port from the exit of a client.
    const snd_seq_addr_t keys{20, 0};
    const snd_seq_addr_t pads{20, 1};
    const snd_seq_addr_t other{24, 0};

    // Client and port must both match: the exit of 20:1 leaves 20:0 in place.
    const auto portExit =
        AnnouncementFromSequencerEvent(AddressEvent(SND_SEQ_EVENT_PORT_EXIT, 20, 1));
    EXPECT_TRUE(portExit.DevicesChanged);
    EXPECT_FALSE(IsGoneBy(portExit, keys));
    EXPECT_TRUE(IsGoneBy(portExit, pads));

    // Here the client alone decides. The event names port 0, yet 20:1 is gone as well.
    const auto clientExit =
        AnnouncementFromSequencerEvent(AddressEvent(SND_SEQ_EVENT_CLIENT_EXIT, 20, 0));
    EXPECT_TRUE(IsGoneBy(clientExit, keys));
    EXPECT_TRUE(IsGoneBy(clientExit, pads));
    EXPECT_FALSE(IsGoneBy(clientExit, other));

    // These change the device list but take nothing away, not even the very address they name.
    for (auto type : {SND_SEQ_EVENT_PORT_START, SND_SEQ_EVENT_CLIENT_START,
                      SND_SEQ_EVENT_PORT_CHANGE, SND_SEQ_EVENT_CLIENT_CHANGE}) {
        const auto started = AnnouncementFromSequencerEvent(AddressEvent(type, 20, 0));
        EXPECT_TRUE(started.DevicesChanged) << int(type);
        EXPECT_FALSE(IsGoneBy(started, keys)) << int(type);
    }
    // Connecting an input to a port brings this announcement too; if it counted as a change,
    // starting an input would look like a new device.
    const auto subscribed =
        AnnouncementFromSequencerEvent(AddressEvent(SND_SEQ_EVENT_PORT_SUBSCRIBED, 20, 0));
    EXPECT_FALSE(subscribed.DevicesChanged);
    EXPECT_FALSE(IsGoneBy(subscribed, keys));
}

// A desktop's sequencer as `aconnect -l` shows it, listed in the kernel's order of clients, with
// the program's own clients 128 and 129.
TEST(AlsaSequencerEvents, DevicesAreReadablePortsOfOtherClientsInNumberOrder) {
    // Both bits are needed: the port at 32:0 can be read but not subscribed to, and is left out.
    constexpr unsigned kIn = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
    constexpr unsigned kOut = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
    // Port 24:1 stands before 24:0 so that the sorting shows. The System ports are readable and
    // still dropped, 28:0 only takes input, and 33:0 is marked as not for export. The port at 40:0
    // has no name of its own and is listed under its client's.
    std::vector<SequencerPort> ports = {
        {0, 0, kIn | kOut, "Timer", "System"},
        {0, 1, kIn, "Announce", "System"},
        {14, 0, kIn | kOut, "Midi Through Port-0", "Midi Through"},
        {24, 1, kIn | kOut, "nanoKONTROL2 CTRL", "nanoKONTROL2"},
        {24, 0, kIn | kOut, "nanoKONTROL2 MIDI 1", "nanoKONTROL2"},
        {28, 0, kOut, "Synth input port", "FLUID Synth"},
        {32, 0, SND_SEQ_PORT_CAP_READ, "Not subscribable", "Odd"},
        {33, 0, kIn | SND_SEQ_PORT_CAP_NO_EXPORT, "Hidden", "Odd"},
        {40, 0, kIn, "", "Unnamed Port Client"},
        {128, 0, kOut, "input", "nkMidi"},
        {129, 0, kIn, "x", "nkMidi control"},
    };
    // Client 129 has a readable port, so only this list of own clients keeps it out; 128 would
    // already fail for having no readable port.
    const auto devices = SelectMidiInputPorts(ports, {128, 129});
    std::vector<std::string> names;
    for (const auto& device : devices) {
        names.push_back(device.Name);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Midi Through Port-0", "nanoKONTROL2 MIDI 1",
                                               "nanoKONTROL2 CTRL", "Unnamed Port Client"}));
    // The address must move with the name when ports are sorted: the second device is 24:0,
    // although 24:1 came first in the input.
    EXPECT_EQ(devices[1].Client, 24);
    EXPECT_EQ(devices[1].Port, 0);
}

} // namespace
} // namespace nkmidi
