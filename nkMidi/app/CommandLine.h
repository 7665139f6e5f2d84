// The command line of nkMidi.
#pragma once

#include <string>
#include <vector>

namespace nkmidi {

struct CommandLineOptions {
    bool MultiInstance = false;
    std::string AlternateAppdata; // -a, --alternate-appdata
    std::string AlternateIni;     // -i, --alternate-ini
    std::string Profile;          // -p, --profile; empty when not given
};

enum class CommandLineAction { Run, ShowHelp, Error };

struct CommandLineResult {
    CommandLineAction Action = CommandLineAction::Run;
    CommandLineOptions Options;
    std::string ErrorLine; // "Unknown option: ..." or "Missing value after ..."
};

// Examines the arguments that follow the program name, from left to right. Option names are
// compared exactly; a value is the next argument as it stands, whatever it looks like.
CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments);

} // namespace nkmidi
