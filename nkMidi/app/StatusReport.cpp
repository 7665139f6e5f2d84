/*
 * Builds the text answer to a status query and takes it apart again. StatusAnswerText puts a
 * verdict word on the first line and the readable lines after it. ParseStatusAnswer splits at the
 * first newline and compares that word with the same two constants, so writer and reader stay in
 * step. The functions keep no state and work only on what they are passed.
 */
#include "app/StatusReport.h"

#include "res/Strings.h"

namespace nkmidi {

namespace {
constexpr std::string_view kWell = "well";
constexpr std::string_view kAttention = "attention";
} // namespace

std::vector<std::string> StatusStateLines(const LiveFacts& live) {
    std::vector<std::string> lines;
    if (live.Slots.empty()) {
        lines.push_back("MIDI: no device selected");
    }
    for (const LiveFacts::Slot& slot : live.Slots) {
        lines.push_back("Dev " + std::to_string(slot.Number) + ": " + slot.Name + ", " +
                        slot.State);
    }
    lines.push_back("COM port: " +
                    (live.ComPort.empty() ? "off" : live.ComPort + ", " + live.ComState));
    lines.push_back("Network: " + live.Network + ", " + live.NetworkState);
    return lines;
}

std::vector<std::string> AttentionLines(const std::vector<std::string>& attention) {
    std::vector<std::string> lines;
    for (const std::string& problem : attention) {
        lines.push_back(FormatString(LoadString(IdsNeedsAttention), {problem}));
    }
    return lines;
}

std::string StatusAnswerText(const StatusFacts& facts) {
    const std::vector<std::string>& attention = facts.Live.Attention;
    std::string text(attention.empty() ? kWell : kAttention);
    text += '\n';
    // Each call ends its line with a newline, so the text closes with one; an empty label serves
    // lines that are already complete.
    const auto line = [&text](std::string_view label, std::string_view value) {
        text += label;
        text += value;
        text += '\n';
    };
    line("", facts.Version + " on " + facts.IniPath);
    line("Profile: ", facts.Profile.empty() ? "(none)" : facts.Profile);
    for (const std::string& state : StatusStateLines(facts.Live)) {
        line("", state);
    }
    line("Commands: ", std::to_string(facts.Sent) + " sent, " + std::to_string(facts.NotSent) +
                           " not sent, " + std::to_string(facts.Overflows) + " overflows");
    line("Last command: ", facts.LastCommand.empty() ? "(none yet)" : facts.LastCommand);
    if (attention.empty()) {
        line("", "All well.");
    }
    // Runs zero times when attention is empty, so the answer holds either "All well." or the
    // problems, not both.
    for (const std::string& problem : AttentionLines(attention)) {
        line("", problem);
    }
    return text;
}

StatusAnswer ParseStatusAnswer(std::string_view answer) {
    const auto end = answer.find('\n');
    const std::string_view first = answer.substr(0, end);
    StatusAnswer parsed;
    parsed.Valid = first == kWell || first == kAttention;
    parsed.Well = first == kWell;
    // Without a newline, end is npos and end + 1 would wrap to 0, printing the verdict itself.
    // "well\nA\n" gives "A\n".
    parsed.Printed = end == std::string_view::npos ? std::string() : answer.substr(end + 1);
    return parsed;
}

} // namespace nkmidi
