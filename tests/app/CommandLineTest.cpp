// The command line: every option, its errors, and the rules for values, repeats and help.
#include <gtest/gtest.h>

#include <ostream>

#include "app/CommandLine.h"

namespace nkmidi {
namespace {

// Checks the parser of the command line and the helper that cuts the program name off a raw
// command line, both from tables of cases. Each row of the first table becomes a test of its own:
// the arguments go through ParseCommandLine, and the action, the error line and, for a normal run,
// the options are compared with the row. The second table is walked in a single test, which names
// the failing command line in its message.
struct CommandLineCase {
    const char* name;
    std::vector<std::string> arguments;
    CommandLineAction action;
    // Left at its defaults in rows that end in help, version or an error, where it is not
    // compared.
    CommandLineOptions options{};
    // Empty by default and compared in every row, so a parse without an error must also leave no
    // error line.
    std::string errorLine{};
    // Named in the test's name and in failure reports by its name alone.
    friend void PrintTo(const CommandLineCase& c, std::ostream* out) { *out << c.name; }
};

class CommandLineTest : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTest, ParsesAsTheRulesSay) {
    const CommandLineCase& c = GetParam();
    const CommandLineResult result = ParseCommandLine(c.arguments);
    EXPECT_EQ(result.Action, c.action);
    EXPECT_EQ(result.ErrorLine, c.errorLine);
    // Help, version and errors end the parsing midway, so the options read until then have no
    // meaning and are not compared.
    if (c.action == CommandLineAction::Run) {
        EXPECT_EQ(result.Options.MultiInstance, c.options.MultiInstance);
        EXPECT_EQ(result.Options.AlternateAppdata, c.options.AlternateAppdata);
        EXPECT_EQ(result.Options.AlternateIni, c.options.AlternateIni);
        EXPECT_EQ(result.Options.Profile, c.options.Profile);
        EXPECT_EQ(result.Options.Status, c.options.Status);
    }
}

using A = CommandLineAction;
// Options in the order multi-instance, -a, -i, -p.
using O = CommandLineOptions;

// Arguments are read from left to right, and the first help, version or error decides. In
// HelpStopsAtOnce, -a takes "X", then -h ends the parsing before "--bogus" and the -i without
// value are seen; in ErrorBeforeHelp, -x is met first and wins over -h. An option with a value
// takes the next argument even if it starts with a dash, but an empty one counts as missing. Case
// names become part of the test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"None", {}, A::Run}, CommandLineCase{"HelpShort", {"-h"}, A::ShowHelp},
        CommandLineCase{"HelpLong", {"--help"}, A::ShowHelp},
        CommandLineCase{"HelpQuestion", {"-?"}, A::ShowHelp},
        CommandLineCase{"HelpSlashQuestion", {"/?"}, A::ShowHelp},
        CommandLineCase{"HelpStopsAtOnce", {"-a", "X", "-h", "--bogus", "-i"}, A::ShowHelp},
        CommandLineCase{"Version", {"--version"}, A::ShowVersion},
        CommandLineCase{"VersionStopsAtOnce", {"-m", "--version", "--bogus"}, A::ShowVersion},
        CommandLineCase{"HelpBeforeVersion", {"--help", "--version"}, A::ShowHelp},
        CommandLineCase{"ShortVersionIsUnknown", {"-V"}, A::Error, {}, "Unknown option: -V"},
        CommandLineCase{"CapitalHelpIsUnknown", {"--Help"}, A::Error, {}, "Unknown option: --Help"},
        CommandLineCase{"SlashHIsUnknown", {"/h"}, A::Error, {}, "Unknown option: /h"},
        CommandLineCase{"BareWord", {"station"}, A::Error, {}, "Unknown option: station"},
        CommandLineCase{"ErrorBeforeHelp", {"-x", "-h"}, A::Error, {}, "Unknown option: -x"},
        CommandLineCase{"MultiShort", {"-m"}, A::Run, O{true, "", "", ""}},
        CommandLineCase{
            "MultiLongRepeated", {"--multi-instance", "-m"}, A::Run, O{true, "", "", ""}},
        CommandLineCase{"AllLong",
                        {"--alternate-appdata", "My settings", "--alternate-ini", "two.ini",
                         "--profile", "Contest"},
                        A::Run,
                        O{false, "My settings", "two.ini", "Contest"}},
        CommandLineCase{"ProfileTakesDashValue", {"-p", "-m"}, A::Run, O{false, "", "", "-m"}},
        CommandLineCase{
            "LastValueWins", {"-a", "MyCfg", "-a", "/x"}, A::Run, O{false, "/x", "", ""}},
        CommandLineCase{"ValuesAsGiven",
                        {"-p", " \"Quoted\" Zoë \xff"},
                        A::Run,
                        O{false, "", "", " \"Quoted\" Zoë \xff"}},
        CommandLineCase{"StatusWithTheFileItAsksFor",
                        {"-i", "two.ini", "--status", "-a", "Show"},
                        A::Run,
                        O{false, "Show", "two.ini", "", true}},
        CommandLineCase{"HelpBeforeStatus", {"-h", "--status"}, A::ShowHelp},
        CommandLineCase{"MissingValueAtEnd", {"-m", "-a"}, A::Error, {}, "Missing value after -a"},
        CommandLineCase{"EmptyValue",
                        {"--alternate-ini", "", "-m"},
                        A::Error,
                        {},
                        "Missing value after --alternate-ini"},
        CommandLineCase{
            "MissingProfile", {"--profile"}, A::Error, {}, "Missing value after --profile"}),
    [](const auto& info) { return std::string(info.param.name); });

struct TailCase {
    const char* commandLine;
    const char* tail;
};

// The relaunch passes on the text after the program name exactly as it was received.
TEST(CommandLineTailTest, IsTheTextAfterTheProgramName) {
    // Blanks and tabs between the name and the first argument are dropped, while those further on
    // are kept, such as the one after the last -m. A quoted name ends at its closing quote, so
    // "-m" directly behind it is already the tail. Without a closing quote the whole text counts
    // as the name and the tail is empty.
    const TailCase cases[] = {
        {"nkMidi.exe", ""},
        {"nkMidi.exe   ", ""},
        {"nkMidi.exe -p Contest", "-p Contest"},
        {"nkMidi.exe \t -a \"My settings\"  -m ", "-a \"My settings\"  -m "},
        {"\"C:\\Program Files\\nkMidi\\nkMidi.exe\" -i two.ini", "-i two.ini"},
        {"\"C:\\Program Files\\nkMidi.exe\"-m", "-m"},
        {"\"unterminated -m", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommandLineTail(c.commandLine), c.tail) << c.commandLine;
    }
}

} // namespace
} // namespace nkmidi
