// nkcom-listen: opens the nkCom endpoint on a port and prints every message it delivers.
#include "ToolSupport.h"

#include "nkCom.h"

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* ToolName = "nkcom-listen";
// HandleMessage tells messages apart by number, so this one must differ from the delivery and
// timer messages.
constexpr unsigned StopMessage = 0x8001;
constexpr nkmsg::TimerId SilenceTimer = 1;

void PrintUsage(std::FILE* out) {
    std::fprintf(out,
                 "Usage: nkcom-listen [--port P] [--fields] [--count N] [--timeout S]\n"
                 "Prints every message that the nkCom endpoint on port P (default %u) receives,\n"
                 "one per line; bytes outside printable ASCII are written as \\xNN, a backslash\n"
                 "as \\\\.\n"
                 "  --fields     also print the fields as NKCOM_parse cuts them\n"
                 "  --count N    end after N messages\n"
                 "  --timeout S  end after S seconds without a message\n"
                 "Exit codes: 0 done or interrupted, 1 the endpoint could not be opened,\n"
                 "2 wrong arguments, 3 the time-out came before N messages.\n",
                 nktools::DefaultPort);
}

struct Options {
    unsigned port = nktools::DefaultPort;
    bool fields = false;
    unsigned count = 0;   // 0: no limit
    unsigned timeout = 0; // seconds; 0: none
};

bool ParseOptions(int argc, char** argv, Options& options) {
    struct NumberOption {
        const char* name;
        unsigned min, max;
        unsigned* value;
    };
    // Each row holds a name, its range and the field to fill, so another numeric option needs only
    // a row here and a field in Options. The lower bounds of 1 keep 0 free for "not given".
    const NumberOption numbers[] = {{"--port", 1, 65535, &options.port},
                                    {"--count", 1, 1000000000, &options.count},
                                    {"--timeout", 1, 86400, &options.timeout}};
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--fields") == 0) {
            options.fields = true;
            continue;
        }
        const NumberOption* number = nullptr;
        for (const NumberOption& candidate : numbers) {
            if (std::strcmp(arg, candidate.name) == 0) {
                number = &candidate;
            }
        }
        if (number == nullptr) {
            std::fprintf(stderr, "%s: unknown argument '%s'\n", ToolName, arg);
            return false;
        }
        // A missing value goes on as an empty text, so ParseNumber judges it like any other value
        // and nothing behind the arguments is read.
        const char* value = i + 1 < argc ? argv[++i] : "";
        if (!nktools::ParseNumber(value, number->min, number->max, *number->value)) {
            std::fprintf(stderr, "%s: %s needs a whole number from %u to %u, not '%s'\n", ToolName,
                         arg, number->min, number->max, value);
            return false;
        }
    }
    return true;
}

// Does its work inside nkmsg::Run: each delivered message is printed, and the end comes through
// Quit, with the exit code chosen where the reason is known. It keeps a reference to the options,
// which must outlive it.
class Listener final : public nkmsg::MessageHandler {
public:
    explicit Listener(const Options& options) : options_(options) {}

    // Separate from the constructor because the target is created from the listener and so exists
    // only afterwards. Must be called before Run, or the timer would be set on a null target.
    void Start(NkWindow* target) {
        target_ = target;
        RestartSilenceTimer();
    }

    nkmsg::LResult HandleMessage(NkWindow*, unsigned message, nkmsg::WParam wParam,
                                 nkmsg::LParam lParam) override {
        if (message == nktools::DeliveryMessage) {
            Print(reinterpret_cast<const char*>(lParam));
        } else if (message == nkmsg::TimerMessage && wParam == SilenceTimer) {
            // Silence is a failure only when a count was asked for and not reached: with --count 5
            // and 3 messages the code is ExitTimeout, while without --count the time-out is the
            // normal way to end.
            const bool countMissed = options_.count != 0 && received_ < options_.count;
            nkmsg::Quit(countMissed ? nktools::ExitTimeout : nktools::ExitOk);
        } else if (message == StopMessage) {
            nkmsg::Quit(nktools::ExitOk);
        }
        return 0;
    }

private:
    void Print(const char* text) {
        std::printf("%s\n", nktools::Printable(text).c_str());
        if (options_.fields) {
            // The delivered text stays the library's: parse a copy of it.
            char copy[nkcomMessageArea];
            // Cuts the text at 255 characters and always ends it with a null, so a longer message
            // loses its tail in the field list but not in the line printed above.
            std::snprintf(copy, sizeof copy, "%s", text);
            char* fields[32];
            const int count = NKCOM_parse(fields, copy);
            for (int i = 0; i < count; ++i) {
                std::printf("  [%d] %s\n", i, nktools::Printable(fields[i]).c_str());
            }
        }
        // Shows each message at once even when stdout goes to a pipe or file.
        std::fflush(stdout);
        ++received_;
        // Tested after printing and counting, so the Nth message still appears before the program
        // ends.
        if (options_.count != 0 && received_ >= options_.count) {
            nkmsg::Quit(nktools::ExitOk);
        }
        RestartSilenceTimer();
    }

    // Runs at the start and again after each printed message, so the time is measured from the
    // latest one. The largest time-out, 86400 seconds, gives 86,400,000 milliseconds, which fits a
    // 32-bit unsigned.
    void RestartSilenceTimer() {
        if (options_.timeout != 0) {
            nkmsg::SetTimer(target_, SilenceTimer, options_.timeout * 1000,
                            nkmsg::TimerMode::OneShot);
        }
    }

    static constexpr std::size_t nkcomMessageArea = 256;
    const Options& options_;
    NkWindow* target_ = nullptr;
    unsigned received_ = 0;
};

// A signal handler receives nothing but the signal number, so the target has to be reachable
// through a global.
NkWindow* listenerTarget = nullptr;

void OnStopSignal(int) {
    // Posting is safe here: it neither blocks nor allocates.
    nkmsg::PostMessage(listenerTarget, StopMessage, 0, 0);
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    // Help is looked for in a pass of its own, so it wins wherever it stands, even next to
    // arguments that ParseOptions would refuse.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintUsage(stdout);
            return nktools::ExitOk;
        }
    }
    if (!ParseOptions(argc, argv, options)) {
        PrintUsage(stderr);
        return nktools::ExitUsage;
    }

    // Has to exist before NKCOM_init: the code learns of a failed start by asking this object, not
    // from a return value.
    nktools::FailureWatch failures(ToolName);
    Listener listener(options);
    listenerTarget = nkmsg::CreateTarget(listener);
    if (listenerTarget == nullptr) {
        std::fprintf(stderr, "%s: no message target available\n", ToolName);
        return nktools::ExitFailure;
    }
    NKCOM_init(listenerTarget, nktools::DeliveryMessage, "", options.port);
    if (failures.FailureShown()) {
        return nktools::ExitFailure;
    }
    // Installed only after the target has been created, since the handler posts to it.
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    // Status goes to stderr, so stdout carries nothing but the messages and can be piped on.
    std::fprintf(stderr, "%s: listening on port %u\n", ToolName, options.port);
    listener.Start(listenerTarget);
    const int code = nkmsg::Run();
    // The default handling returns before the target is destroyed; otherwise a late Ctrl-C would
    // post to a target that is gone.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    // The endpoint closes while its target still exists, because it was given that target to
    // deliver to.
    NKCOM_close();
    nkmsg::DestroyTarget(listenerTarget);
    return code;
}
