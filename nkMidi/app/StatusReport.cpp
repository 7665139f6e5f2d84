#include "app/StatusReport.h"

#include "res/Strings.h"

namespace nkmidi {

namespace {
constexpr std::string_view kWell = "well";
constexpr std::string_view kAttention = "attention";
} // namespace

std::vector<std::string> StatusStateLines(const StatusFacts& facts) {
    std::vector<std::string> lines;
    if (facts.Slots.empty()) {
        lines.push_back("MIDI: no device selected");
    }
    for (const StatusFacts::Slot& slot : facts.Slots) {
        lines.push_back("Dev " + std::to_string(slot.Number) + ": " + slot.Name + ", " +
                        slot.State);
    }
    lines.push_back("COM port: " +
                    (facts.ComPort.empty() ? "off" : facts.ComPort + ", " + facts.ComState));
    lines.push_back("Network: " + facts.Network + ", " + facts.NetworkState);
    return lines;
}

std::string StatusAnswerText(const StatusFacts& facts) {
    std::string text(facts.Attention.empty() ? kWell : kAttention);
    text += '\n';
    const auto line = [&text](std::string_view label, std::string_view value) {
        text += label;
        text += value;
        text += '\n';
    };
    line("", facts.Version + " on " + facts.IniPath);
    line("Profile: ", facts.Profile.empty() ? "(none)" : facts.Profile);
    for (const std::string& state : StatusStateLines(facts)) {
        line("", state);
    }
    line("Commands: ", std::to_string(facts.Sent) + " sent, " + std::to_string(facts.NotSent) +
                           " not sent, " + std::to_string(facts.Overflows) + " overflows");
    line("Last command: ", facts.LastCommand.empty() ? "(none yet)" : facts.LastCommand);
    if (facts.Attention.empty()) {
        line("", "All well.");
    }
    for (const std::string& problem : facts.Attention) {
        line("", FormatString(LoadString(IdsNeedsAttention), {problem}));
    }
    return text;
}

StatusAnswer ParseStatusAnswer(std::string_view answer) {
    const auto end = answer.find('\n');
    const std::string_view first = answer.substr(0, end);
    StatusAnswer parsed;
    parsed.Valid = first == kWell || first == kAttention;
    parsed.Well = first == kWell;
    parsed.Printed = end == std::string_view::npos ? std::string() : answer.substr(end + 1);
    return parsed;
}

} // namespace nkmidi
