// The forwarder: what each event becomes, its side effects in their order, what is recorded
// with which result, the link's socket and route, and a recorded command sent again.
#include "FakeLinkWatch.h"
#include "RecordingForwarder.h"

#include "base/WindowMessages.h"

#include <gtest/gtest.h>

namespace nkmidi {
namespace {

using Log = std::vector<std::string>;

class ForwarderTest : public ::testing::Test {
protected:
    CommandForwarder& forwarder() { return link.Forwarder; }
    const RecordedEvent& Last() { return *link.Record.Find(link.Record.LastNumber()); }

    Log log;
    test::RecordingForwarder link{log};
};

struct MidiCase {
    bool filterNoteOff;
    int slot, status, data1, data2;
    const char* command; // the command text recorded
    const char* data;    // the bytes recorded
    CommandResult result;
};

TEST_F(ForwarderTest, NoteOffFilterCommandTextsAndTheirRecords) {
    const MidiCase cases[] = {
        {true, 0, 0x90, 60, 0, "AUXMIDI/0/144/60/0", "90 3C 00", CommandResult::Filtered},
        {true, 0, 0x9F, 60, 0, "AUXMIDI/0/159/60/0", "9F 3C 00", CommandResult::Filtered},
        {true, 0, 0x80, 60, 64, "AUXMIDI/0/128/60/64", "80 3C 40", CommandResult::Sent},
        {true, 0, 0x80, 60, 0, "AUXMIDI/0/128/60/0", "80 3C 00", CommandResult::Sent},
        {true, 0, 0x90, 60, 1, "AUXMIDI/0/144/60/1", "90 3C 01", CommandResult::Sent},
        {true, 0, 0xA0, 60, 0, "AUXMIDI/0/160/60/0", "A0 3C 00", CommandResult::Sent},
        {false, 0, 0x90, 60, 0, "AUXMIDI/0/144/60/0", "90 3C 00", CommandResult::Sent},
        {false, 2, 0xC0, 5, 0, "AUXMIDI/2/192/5/0", "C0 05", CommandResult::Sent},
        {true, 4, 0xE3, 0, 64, "AUXMIDI/4/227/0/64", "E3 00 40", CommandResult::Sent},
    };
    for (const auto& c : cases) {
        Log caseLog;
        test::RecordingForwarder one(caseLog);
        one.Forwarder.LiveSettings().FilterNoteOff = c.filterNoteOff;
        EXPECT_EQ(
            one.Forwarder.ForwardMidiEvent(c.slot, "Pedalboard:out", c.status, c.data1, c.data2),
            c.result)
            << c.command;
        const RecordedEvent& event = *one.Record.Find(1);
        EXPECT_EQ(FieldText(event.Command), c.command);
        EXPECT_EQ(FieldText(event.Data), c.data);
        EXPECT_EQ(FieldText(event.Source), "Dev " + std::to_string(c.slot) + " Pedalboard:out");
        EXPECT_EQ(event.Result, c.result);
        if (c.result == CommandResult::Filtered) {
            // A filtered NOTE OFF is only recorded: nothing shows it, nothing is sent.
            EXPECT_TRUE(caseLog.empty()) << c.command;
            EXPECT_EQ(one.Forwarder.LastCommandText(), "");
        } else {
            EXPECT_EQ(one.SentCommands(), std::vector<std::string>{c.command});
            EXPECT_EQ(one.Forwarder.LastCommandText(), c.command);
        }
    }
}

TEST_F(ForwarderTest, SideEffectsInTheirOrder) {
    Settings& live = forwarder().LiveSettings();
    live.TextCmd = "PED1";
    live.Destination = "RUN1";
    forwarder().ForwardMidiEvent(3, "Keys", 0xB0, 64, 127);
    EXPECT_EQ(log, (Log{
                       "text PED1/3/176/64/127",
                       "post 1028 0 3",
                       "activity",
                       "send REMOTE: \"MIDI\" \"RUN1\" \"PED1/3/176/64/127\" 1",
                   }));

    log.clear();
    live.Com.ComDevice = 10;
    EXPECT_EQ(forwarder().ForwardSwitchEvent("COM3", 2, true), CommandResult::Sent);
    EXPECT_EQ(log, (Log{
                       "text PED1/10/144/2/127",
                       "post 1028 0 10",
                       "post 1029 2 1",
                       "activity",
                       "send REMOTE: \"MIDI\" \"RUN1\" \"PED1/10/144/2/127\" 1",
                   }));
    EXPECT_EQ(FieldText(Last().Source), "COM3 DSR");
    EXPECT_EQ(FieldText(Last().Data), "pressed");
}

TEST_F(ForwarderTest, EscapesTheSenderAndTheAddressee) {
    forwarder().LiveSettings().ApplicationId = "Desk \"A\"";
    forwarder().LiveSettings().Com.ComDevice = 10;
    forwarder().ForwardSwitchEvent("COM3", 2, false);
    EXPECT_EQ(link.Sent,
              std::vector<std::string>{"REMOTE: \"Desk \\\"A\\\"\" \"\" \"AUXMIDI/10/144/2/0\" 1"});
}

// A command that cannot reach the network is shown as a working input would be (the text, 1028,
// the turning icon), recorded as not sent with its reason, and never handed to the library.
TEST_F(ForwarderTest, CommandsThatCannotGoOutAreShownRecordedAndNotSent) {
    struct Case {
        const char* route;
        const char* socket;
        CommandResult result;
    };
    const Case cases[] = {
        {"", "", CommandResult::Sent},
        {"Network is unreachable", "", CommandResult::NoRoute},
        {"", "another program holds it", CommandResult::NoSocket},
        {"Network is unreachable", "another program holds it", CommandResult::NoSocket},
    };
    for (const Case& c : cases) {
        Log caseLog;
        test::RecordingForwarder one(caseLog);
        one.RouteFailure = c.route;
        one.SocketFailure = c.socket;
        EXPECT_EQ(one.Forwarder.OpenLink(nullptr, MsgNetworkMessage), c.socket);
        EXPECT_EQ(one.Forwarder.ForwardMidiEvent(0, "Pedalboard", 0x90, 60, 100), c.result);
        EXPECT_EQ(one.Record.Find(1)->Result, c.result);
        EXPECT_EQ(one.Forwarder.LastCommandText(), "AUXMIDI/0/144/60/100");
        EXPECT_EQ(one.Forwarder.LastCommandResult(), c.result);
        Log shown = {"text AUXMIDI/0/144/60/100", "post 1028 0 0", "activity"};
        if (c.result == CommandResult::Sent) {
            shown.push_back("send REMOTE: \"MIDI\" \"\" \"AUXMIDI/0/144/60/100\" 1");
        }
        EXPECT_EQ(caseLog, shown) << c.route << " / " << c.socket;
        EXPECT_EQ(one.Record.Totals().Sent, c.result == CommandResult::Sent ? 1u : 0u);
    }
}

class CountingListener : public SendingStateListener {
public:
    void SendingChanged() override { ++changes; }
    int changes = 0;
};

// Each change of the state is told once: the route lost and back, a socket that would not
// open and then did, and a link that the system said was down, which holds until it says
// otherwise whatever the route look-up finds.
TEST_F(ForwarderTest, TellsEachChangeOfTheSendingStateOnce) {
    CountingListener listener;
    forwarder().SetSendingListener(&listener);
    forwarder().OpenLink(nullptr, MsgNetworkMessage);
    EXPECT_EQ(listener.changes, 0);

    link.RouteFailure = "Network is unreachable";
    forwarder().OpenLink(nullptr, MsgNetworkMessage); // asks the route at the next command
    forwarder().ForwardMidiEvent(0, "P", 0x90, 1, 1);
    forwarder().ForwardMidiEvent(0, "P", 0x90, 1, 2);
    EXPECT_EQ(listener.changes, 1);
    EXPECT_EQ(forwarder().Problem(), SendingProblem::NoRoute);
    EXPECT_EQ(forwarder().ProblemText(), "Network is unreachable");
    link.RouteFailure.clear();
    forwarder().ForwardMidiEvent(0, "P", 0x90, 1, 3);
    EXPECT_EQ(listener.changes, 2);
    EXPECT_EQ(forwarder().Problem(), SendingProblem::None);

    link.SocketFailure = "another program holds it";
    forwarder().OpenLink(nullptr, MsgNetworkMessage);
    EXPECT_EQ(listener.changes, 3);
    EXPECT_EQ(forwarder().Problem(), SendingProblem::NoSocket);
    EXPECT_EQ(forwarder().ProblemText(), "another program holds it");
    link.SocketFailure.clear();
    forwarder().OpenLink(nullptr, MsgNetworkMessage);
    EXPECT_EQ(listener.changes, 4);

    forwarder().TellLinkProblem("the interface lo is down");
    EXPECT_EQ(listener.changes, 5);
    EXPECT_EQ(forwarder().ForwardMidiEvent(0, "P", 0x90, 1, 4), CommandResult::NoRoute);
    EXPECT_EQ(forwarder().ProblemText(), "the interface lo is down");
    EXPECT_EQ(listener.changes, 5);
    forwarder().TellLinkProblem("");
    EXPECT_EQ(listener.changes, 6);
    EXPECT_EQ(forwarder().ForwardMidiEvent(0, "P", 0x90, 1, 5), CommandResult::Sent);
}

// With a watch, what it tells decides at once: an outage that leaves the route in place stops
// the commands (recorded as not sent, never handed to the library) and is told once, its end
// once, and no route is looked up for any command. Each opening points the watch at the live
// address and tells its first verdict as one change with the opening; where the watch cannot
// watch, the route look-up is the check again.
TEST_F(ForwarderTest, ALinkWatchDecidesAtOnceAndTheRouteIsNotLookedUp) {
    test::FakeLinkWatch watch;
    CountingListener listener;
    forwarder().SetLinkWatch(&watch);
    forwarder().SetSendingListener(&listener);
    forwarder().LiveSettings().BroadcastAddress = "127.255.255.255";
    watch.firstProblem = "lo is down";
    forwarder().OpenLink(nullptr, MsgNetworkMessage);
    EXPECT_EQ(watch.watched, (std::vector<std::string>{"127.255.255.255"}));
    EXPECT_EQ(listener.changes, 1);
    EXPECT_EQ(forwarder().Problem(), SendingProblem::NoRoute);
    EXPECT_EQ(forwarder().ProblemText(), "lo is down");
    EXPECT_EQ(forwarder().ForwardMidiEvent(0, "P", 0x90, 1, 1), CommandResult::NoRoute);
    // Opened again while the outage lasts: nothing new to tell.
    forwarder().OpenLink(nullptr, MsgNetworkMessage);
    EXPECT_EQ(listener.changes, 1);

    watch.Tell("");
    EXPECT_EQ(listener.changes, 2);
    EXPECT_EQ(forwarder().ForwardMidiEvent(0, "P", 0x90, 1, 2), CommandResult::Sent);
    watch.Tell("");
    watch.Tell("lo has no carrier");
    EXPECT_EQ(listener.changes, 3);
    watch.Tell("Network is unreachable"); // another reason of the same outage
    EXPECT_EQ(listener.changes, 3);
    EXPECT_EQ(forwarder().ProblemText(), "Network is unreachable");
    watch.Tell("");
    EXPECT_EQ(listener.changes, 4);
    for (int n = 0; n < 100; ++n) {
        forwarder().ForwardMidiEvent(0, "P", 0x90, 1, 3);
    }
    EXPECT_EQ(link.RouteLookUps, 0);
    EXPECT_EQ(link.Record.Totals().Sent, 101u);
    EXPECT_EQ(link.Record.Totals().NotSent, 1u);
    EXPECT_EQ(link.Sent.size(), 101u);

    // The main window's MsgLinkChanged reaches the watch.
    forwarder().LinkChangeNotified();
    EXPECT_EQ(watch.notified, 1);

    // A host name cannot be watched: the route is looked up again, and a failed one is told.
    forwarder().LiveSettings().BroadcastAddress = "stage.local";
    link.RouteFailure = "Network is unreachable";
    forwarder().OpenLink(nullptr, MsgNetworkMessage);
    EXPECT_EQ(forwarder().ForwardMidiEvent(0, "P", 0x90, 1, 4), CommandResult::NoRoute);
    EXPECT_EQ(link.RouteLookUps, 1);
    EXPECT_EQ(listener.changes, 5);
    watch.Tell(""); // the old watch's listener is gone
    EXPECT_EQ(listener.changes, 5);

    forwarder().CloseLink();
    EXPECT_EQ(watch.stops, 1);
}

// An outage told by the watch ends when the address changes: the new address's own state
// holds, told once with the opening.
TEST_F(ForwarderTest, ANewAddressDropsWhatTheWatchToldOfTheOldOne) {
    test::FakeLinkWatch watch;
    CountingListener listener;
    forwarder().SetLinkWatch(&watch);
    forwarder().SetSendingListener(&listener);
    forwarder().LiveSettings().BroadcastAddress = "10.77.0.255";
    watch.firstProblem = "nkw0 has no carrier";
    forwarder().OpenLink(nullptr, MsgNetworkMessage);
    EXPECT_EQ(listener.changes, 1);
    forwarder().LiveSettings().BroadcastAddress = "127.255.255.255";
    watch.firstProblem.clear();
    forwarder().OpenLink(nullptr, MsgNetworkMessage);
    EXPECT_EQ(listener.changes, 2);
    EXPECT_EQ(forwarder().Problem(), SendingProblem::None);
    // Where the system gives no notifications the probe takes over from a clean state.
    watch.refuses = true;
    forwarder().OpenLink(nullptr, MsgNetworkMessage);
    EXPECT_EQ(listener.changes, 2);
    EXPECT_EQ(forwarder().ForwardMidiEvent(0, "P", 0x90, 1, 1), CommandResult::Sent);
    EXPECT_EQ(link.RouteLookUps, 1);
}

TEST_F(ForwarderTest, OverflowsAreRecordedAsNotSent) {
    forwarder().RecordOverflow(1, "Pedalboard", 12);
    EXPECT_EQ(Last().Result, CommandResult::Overflow);
    EXPECT_EQ(FieldText(Last().Source), "Dev 1 Pedalboard");
    EXPECT_EQ(FieldText(Last().Data), "12 lost");
    EXPECT_EQ(FieldText(Last().Command), "");
    EXPECT_EQ(link.Record.Totals().Overflows, 1u);
    EXPECT_TRUE(log.empty());
}

// "Send again": the recorded command goes the normal path once more and is recorded as resent,
// or with its reason when it cannot go out; an event that had no command, or is no longer held,
// sends nothing.
TEST_F(ForwarderTest, ResendsARecordedCommandThroughTheNormalPath) {
    forwarder().ForwardMidiEvent(1, "Pedalboard", 0x90, 60, 100);
    forwarder().RecordOverflow(1, "Pedalboard", 3);
    log.clear();

    EXPECT_EQ(forwarder().Resend(1), CommandResult::Resent);
    EXPECT_EQ(log, (Log{"text AUXMIDI/1/144/60/100", "post 1028 0 1", "activity",
                        "send REMOTE: \"MIDI\" \"\" \"AUXMIDI/1/144/60/100\" 1"}));
    EXPECT_EQ(link.Record.LastNumber(), 3u);
    EXPECT_EQ(Last().Result, CommandResult::Resent);
    EXPECT_EQ(FieldText(Last().Source), "Dev 1 Pedalboard");
    EXPECT_EQ(FieldText(Last().Command), "AUXMIDI/1/144/60/100");
    EXPECT_EQ(link.Record.Totals().Sent, 2u);

    EXPECT_EQ(forwarder().Resend(2), std::nullopt); // the overflow had no command
    EXPECT_EQ(forwarder().Resend(99), std::nullopt);
    link.RouteFailure = "Network is unreachable";
    forwarder().OpenLink(nullptr, MsgNetworkMessage);
    EXPECT_EQ(forwarder().Resend(1), CommandResult::NoRoute);
    EXPECT_EQ(link.Sent.size(), 2u);
}

} // namespace
} // namespace nkmidi
