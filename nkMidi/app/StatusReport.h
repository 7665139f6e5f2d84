// The answer to `nkMidi --status`: the state of the running instance in lines for a person,
// after a first line that tells a script whether all is well.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nkmidi {

// What the monitor shows live, read from the running parts only: each selected slot, the COM
// port, the network target and what needs attention.
struct LiveFacts {
    struct Slot {
        int Number = 0;
        std::string Name;  // the device's name
        std::string State; // "open", "waiting (not there since start)", "lost"
    };
    std::vector<Slot> Slots;  // the selected ones
    std::string ComPort;      // "COM3"; empty when the switches are off
    std::string ComState;     // "open", "missing", "lost", ...
    std::string Network;      // "127.255.255.255:9871"
    std::string NetworkState; // "sending", "not sent: no route (...)", ...
    // What needs attention, one short text each; empty when all is well.
    std::vector<std::string> Attention;
};

// The whole answer: the live facts and what else a script is told.
struct StatusFacts {
    std::string Version; // "nkMidi 1.3.0"
    std::string IniPath; // the settings file the instance runs on
    std::string Profile; // the profile in use; empty when none
    LiveFacts Live;
    std::uint64_t Sent = 0, NotSent = 0, Overflows = 0;
    std::string LastCommand; // the command text and its result; empty before the first
};

// "Dev 0: Pedalboard, open" for each selected slot (or that none is), "COM port: COM3, open",
// "Network: 127.255.255.255:9871, sending": the state lines of the answer and of the monitor.
std::vector<std::string> StatusStateLines(const LiveFacts& live);

// "Needs attention: ..." for each problem, in the answer and in the monitor.
std::vector<std::string> AttentionLines(const std::vector<std::string>& attention);

// The answer: "well" or "attention" on the first line, then the lines to print.
std::string StatusAnswerText(const StatusFacts& facts);

struct StatusAnswer {
    bool Valid = false; // the first line was one of the two
    bool Well = false;
    std::string Printed; // the lines after the first
};
StatusAnswer ParseStatusAnswer(std::string_view answer);

} // namespace nkmidi
