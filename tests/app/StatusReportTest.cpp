// The --status answer and the monitor's state lines: the live facts in the same words in both,
// what needs attention last, and the first line that tells a script whether all is well.
#include "app/StatusReport.h"

#include <gtest/gtest.h>

namespace nkmidi {
namespace {

// Builds a fixed set of facts and checks the text made from them in both directions. The live
// facts become state lines, which the full answer repeats between its version and profile lines
// and its command counts. The answer's first line is a verdict word, and parsing splits it off
// again from the text to print. Both tests start from the same facts and change only what their
// case needs.
LiveFacts StageFacts() {
    LiveFacts live;
    // The slot number, name and state come out as "Dev 2: (no name), waiting"; the placeholder
    // name is already in the facts.
    live.Slots = {{0, "Pedalboard", "open"}, {2, "(no name)", "waiting"}};
    live.ComPort = "COM3";
    live.ComState = "not open";
    live.Network = "127.255.255.255:9871";
    live.NetworkState = "sending";
    return live;
}

StatusFacts StageStatus() {
    StatusFacts facts;
    facts.Version = "nkMidi 1.3.0";
    facts.IniPath = "/home/show/nkMidi.ini";
    facts.Live = StageFacts();
    return facts;
}

TEST(StatusReport, AWellInstanceAnswersWithEveryPartAndAllWell) {
    StatusFacts facts = StageStatus();
    facts.Sent = 12;
    facts.NotSent = 1;
    facts.LastCommand = "AUXMIDI/0/144/60/100";
    // Without slots the MIDI line reads "no device selected". An empty port name gives "off", even
    // though ComState still says "not open".
    facts.Live.Slots.clear();
    facts.Live.ComPort.clear();
    EXPECT_EQ(StatusAnswerText(facts), "well\n"
                                       "nkMidi 1.3.0 on /home/show/nkMidi.ini\n"
                                       "Profile: (none)\n"
                                       "MIDI: no device selected\n"
                                       "COM port: off\n"
                                       "Network: 127.255.255.255:9871, sending\n"
                                       "Commands: 12 sent, 1 not sent, 0 overflows\n"
                                       "Last command: AUXMIDI/0/144/60/100\n"
                                       "All well.\n");
    const StatusAnswer parsed = ParseStatusAnswer(StatusAnswerText(facts));
    EXPECT_TRUE(parsed.Valid);
    EXPECT_TRUE(parsed.Well);
}

// What needs attention ends the answer, and the monitor's lines, in the same words.
TEST(StatusReport, WhatNeedsAttentionIsToldAlikeInTheAnswerAndTheMonitor) {
    StatusFacts facts = StageStatus();
    facts.Profile = "Stage";
    // These entries turn the first word from "well" to "attention" and take the place of the
    // closing "All well." line.
    facts.Live.Attention = {"COM3 missing", "selected device (Dev 2) waiting"};
    const std::vector<std::string> parts = {"Dev 0: Pedalboard, open", "Dev 2: (no name), waiting",
                                            "COM port: COM3, not open",
                                            "Network: 127.255.255.255:9871, sending"};
    const std::vector<std::string> attention = {"Needs attention: COM3 missing",
                                                "Needs attention: selected device (Dev 2) waiting"};
    EXPECT_EQ(StatusStateLines(facts.Live), parts);
    EXPECT_EQ(AttentionLines(facts.Live.Attention), attention);

    std::string printed = "nkMidi 1.3.0 on /home/show/nkMidi.ini\nProfile: Stage\n";
    for (const std::string& line : parts) {
        printed += line + "\n";
    }
    // StageStatus sets no counts and no last command, so this line also checks the defaults: zeros
    // and "(none yet)".
    printed += "Commands: 0 sent, 0 not sent, 0 overflows\nLast command: (none yet)\n";
    for (const std::string& line : attention) {
        printed += line + "\n";
    }
    EXPECT_EQ(StatusAnswerText(facts), "attention\n" + printed);
    const StatusAnswer parsed = ParseStatusAnswer(StatusAnswerText(facts));
    EXPECT_TRUE(parsed.Valid);
    EXPECT_FALSE(parsed.Well);
    // Printed holds the answer without its verdict line, ready to show as it is.
    EXPECT_EQ(parsed.Printed, printed);
}

} // namespace
} // namespace nkmidi
