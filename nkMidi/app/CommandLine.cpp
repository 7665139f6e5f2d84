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
        if (IsMultiInstance(argument)) {
            result.Options.MultiInstance = true;
            continue;
        }
        const ValueOption* option = FindValueOption(argument);
        if (option == nullptr) {
            return Failure("Unknown option: " + argument);
        }
        if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
            return Failure("Missing value after " + argument);
        }
        result.Options.*(option->value) = arguments[++i];
    }
    return result;
}

} // namespace nkmidi
