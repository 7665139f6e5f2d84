/*
 * Turns the program's arguments into options plus an action, and cuts the program name off a whole
 * command line. The parser walks the arguments once: help and version return at once, flags set a
 * field, and what is left is looked up in a table that says which field takes the value. The first
 * bad argument ends the walk with an error line.
 */
#include "app/CommandLine.h"

#include <string_view>

namespace nkmidi {

namespace {

struct ValueOption {
    std::string_view shortName;
    std::string_view longName;
    std::string CommandLineOptions::*value;
};

constexpr ValueOption kValueOptions[] = {
    {"-a", "--alternate-appdata", &CommandLineOptions::AlternateAppdata},
    {"-i", "--alternate-ini", &CommandLineOptions::AlternateIni},
    {"-p", "--profile", &CommandLineOptions::Profile},
};

bool IsHelp(std::string_view argument) {
    return argument == "-h" || argument == "--help" || argument == "-?" || argument == "/?";
}

bool IsMultiInstance(std::string_view argument) {
    return argument == "-m" || argument == "--multi-instance";
}

const ValueOption* FindValueOption(std::string_view argument) {
    for (const auto& option : kValueOptions) {
        if (argument == option.shortName || argument == option.longName) {
            return &option;
        }
    }
    return nullptr;
}

// Options gathered before the error are dropped: the result carries default ones.
CommandLineResult Failure(std::string errorLine) {
    return {CommandLineAction::Error, {}, std::move(errorLine)};
}

} // namespace

CommandLineResult ParseCommandLine(const std::vector<std::string>& arguments) {
    CommandLineResult result;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (IsHelp(argument)) {
            return {CommandLineAction::ShowHelp, {}, {}};
        }
        if (argument == "--version") {
            return {CommandLineAction::ShowVersion, {}, {}};
        }
        if (argument == "--status") {
            result.Options.Status = true;
            continue;
        }
        if (IsMultiInstance(argument)) {
            result.Options.MultiInstance = true;
            continue;
        }
        const ValueOption* option = FindValueOption(argument);
        if (option == nullptr) {
            return Failure("Unknown option: " + argument);
        }
        // An empty value counts as missing, so an empty string in the options means the option was
        // not given.
        if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
            return Failure("Missing value after " + argument);
        }
        // Stepping i past the value keeps it from being read as an option: "-p -m" sets the
        // profile to "-m". A repeated option overwrites the earlier value.
        result.Options.*(option->value) = arguments[++i];
    }
    return result;
}

std::string_view CommandLineTail(std::string_view commandLine) {
    std::size_t end = 0;
    if (!commandLine.empty() && commandLine.front() == '"') {
        const auto quote = commandLine.find('"', 1);
        // Without a closing quote the whole line is the name and the tail is empty. For "a b" -m
        // the quote is at 4, end is 5 and the tail starts at 6.
        end = quote == std::string_view::npos ? commandLine.size() : quote + 1;
    } else {
        end = commandLine.find_first_of(" \t");
        if (end == std::string_view::npos) {
            end = commandLine.size();
        }
    }
    const auto tail = commandLine.find_first_not_of(" \t", end);
    return tail == std::string_view::npos ? std::string_view() : commandLine.substr(tail);
}

} // namespace nkmidi
