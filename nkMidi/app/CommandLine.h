// The command line of nkMidi.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nkmidi {

struct CommandLineOptions {
    bool MultiInstance = false;
    std::string AlternateAppdata; // -a, --alternate-appdata
    std::string AlternateIni;     // -i, --alternate-ini
    std::string Profile;          // -p, --profile; empty when not given
    // --status: ask the instance of the settings file for its state instead of starting.
    bool Status = false;
};

enum class CommandLineAction { Run, ShowHelp, ShowVersion, Error };

struct CommandLineResult {
    CommandLineAction Action = CommandLineAction::Run;
    CommandLineOptions Options;
    std::string ErrorLine; // "Unknown option: ..." or "Missing value after ..."
};

// Examines the arguments that follow the program name, from left to right. Option names are
// compared exactly; a value is the next argument as it stands, whatever it looks like. The help
// and the version option stop the examination at once.
CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments);

// The text that follows the program name in a whole command line, as a relaunch passes it on:
// a name that begins with a double quote runs to the next one, any other to the first blank
// or tab; the blanks and tabs after the name are not part of the tail.
std::string_view CommandLineTail(std::string_view commandLine);

} // namespace nkmidi
