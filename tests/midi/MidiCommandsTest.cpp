/*
 * Checks the path from a MIDI event to a sent command: SendMidiEvent turns device, status and data
 * bytes into slash-separated text, and ForwardCommand wraps such a text in a quoted REMOTE line.
 * TestHost records the effects as they happen, so the tests can compare their order as well as the
 * texts.
 */
#include "midi/MidiCommands.h"
#include "MidiTestHost.h"
#include "command/ForwardCommand.h"

#include <gtest/gtest.h>

namespace nkmidi {
namespace {

using test::TestHost;

struct EventCase {
    bool filterNoteOff;
    int device, status, data1, data2;
    const char* expected; // command text, or null when nothing may happen
};

TEST(SendMidiEvent, NoteOffFilterAndCommandTexts) {
    // The filter drops a note-on with velocity 0 on any channel, hence 0x90 and 0x9F. A real
    // note-off (0x80) passes even with velocity 0, and so does 0xA0 with a zero second data byte.
    // Numbers are written in decimal: 0xE3 from device 4 gives AUXMIDI/4/227/0/64.
    const EventCase cases[] = {
        {true, 0, 0x90, 60, 0, nullptr},
        {true, 0, 0x9F, 60, 0, nullptr},
        {true, 0, 0x80, 60, 64, "AUXMIDI/0/128/60/64"},
        {true, 0, 0x80, 60, 0, "AUXMIDI/0/128/60/0"},
        {true, 0, 0x90, 60, 1, "AUXMIDI/0/144/60/1"},
        {true, 0, 0xA0, 60, 0, "AUXMIDI/0/160/60/0"},
        {false, 0, 0x90, 60, 0, "AUXMIDI/0/144/60/0"},
        {false, 2, 0xC0, 5, 0, "AUXMIDI/2/192/5/0"},
        {true, 4, 0xE3, 0, 64, "AUXMIDI/4/227/0/64"},
    };
    for (const auto& c : cases) {
        TestHost host;
        host.Live.FilterNoteOff = c.filterNoteOff;
        SendMidiEvent(host, c.device, c.status, c.data1, c.data2);
        if (c.expected == nullptr) {
            EXPECT_TRUE(host.Log.empty()) << c.status << " " << c.data2;
            EXPECT_EQ(host.LastCommand, "");
        } else {
            EXPECT_EQ(host.SentCommands(), std::vector<std::string>{c.expected});
            EXPECT_EQ(host.LastCommand, c.expected);
        }
    }
}

TEST(SendMidiEvent, SideEffectsInTheirOrder) {
    TestHost host;
    // TextCmd replaces the AUXMIDI prefix, and the empty ApplicationId makes the sender read
    // "MIDI".
    host.Live.TextCmd = "PED1";
    host.Live.ApplicationId = "";
    host.Live.Destination = "RUN1";
    SendMidiEvent(host, 3, 0xB0, 64, 127);
    // The whole log is compared, so a swapped, extra or missing step fails. The posted 1028
    // carries the device number, 3, last.
    EXPECT_EQ(host.Log, (std::vector<std::string>{
                            "text PED1/3/176/64/127",
                            "post 1028 0 3",
                            "activity",
                            "send REMOTE: \"MIDI\" \"RUN1\" \"PED1/3/176/64/127\" 1",
                        }));
}

// While the link cannot reach the network the command is still handed to it, but nothing shows
// it as sent: no LastCommandText, no 1028, no turning icon.
TEST(SendMidiEvent, ACommandThatCannotBeSentIsNotShownAsSent) {
    TestHost host;
    host.linkUp = false;
    SendMidiEvent(host, 0, 0x90, 60, 100);
    EXPECT_EQ(host.Log, (std::vector<std::string>{
                            "send REMOTE: \"MIDI\" \"\" \"AUXMIDI/0/144/60/100\" 1",
                        }));
}

TEST(ForwardCommand, WrapsTheTextWithEscapedSenderAndAddressee) {
    TestHost host;
    // Quotes inside the sender must get a backslash, or they would end the quoted field early.
    host.Live.ApplicationId = "Desk \"A\"";
    host.Live.Destination = "";
    ForwardCommand(host, "AUXMIDI/10/144/2/0", 10);
    EXPECT_EQ(host.LastCommand, "AUXMIDI/10/144/2/0");
    EXPECT_EQ(host.Sent,
              std::vector<std::string>{"REMOTE: \"Desk \\\"A\\\"\" \"\" \"AUXMIDI/10/144/2/0\" 1"});
}

} // namespace
} // namespace nkmidi
