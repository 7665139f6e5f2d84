// nkcom-send: sends each text argument, or each line of standard input, as one message
// through the nkCom endpoint.
#include "ToolSupport.h"

#include "nkCom.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Turns command-line texts or lines of standard input into nkCom messages sent to one address and
// port. main answers a help request first, then lets ParseOptions fill an Options, and opens the
// endpoint with a target whose handler ignores what arrives. The failure watch is created before
// the endpoint is opened, since main asks it right afterwards whether that went wrong. Sending
// starts only after this check, and the endpoint is closed before its target is destroyed.
constexpr const char* ToolName = "nkcom-send";

void PrintUsage(std::FILE* out) {
    std::fprintf(out,
                 "Usage: nkcom-send [--port P] --address A [TEXT...]\n"
                 "Sends each TEXT as one message of the Nukalog network to address A and port P\n"
                 "(default %u); without TEXT, each line of standard input is one message.\n"
                 "A is a dotted IPv4 address (a broadcast address such as 192.168.1.255) or a\n"
                 "host name, looked up for every datagram. A send that fails is not reported.\n"
                 "Exit codes: 0 sent, 1 the endpoint could not be opened, 2 wrong arguments.\n",
                 nktools::DefaultPort);
}

// Opening the endpoint takes a target and a message to deliver to it; a tool that only sends has
// no use for what arrives, so every message is answered with 0.
class IgnoreMessages final : public nkmsg::MessageHandler {
public:
    nkmsg::LResult HandleMessage(NkWindow*, unsigned, nkmsg::WParam, nkmsg::LParam) override {
        return 0;
    }
};

struct Options {
    unsigned port = nktools::DefaultPort;
    const char* address = nullptr;
    std::vector<const char*> texts;
};

// Walks the arguments once and stops at the first wrong one. A lone "-" counts as a text, and
// after "--" everything does: "--address A -- --port" gives the single text "--port".
bool ParseOptions(int argc, char** argv, Options& options) {
    bool textsOnly = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (textsOnly || arg[0] != '-' || arg[1] == '\0') {
            options.texts.push_back(arg);
        } else if (std::strcmp(arg, "--") == 0) {
            textsOnly = true;
        } else if (std::strcmp(arg, "--port") == 0) {
            if (!nktools::ParseNumber(value, 1, 65535, options.port)) {
                std::fprintf(stderr, "%s: --port needs a number from 1 to 65535, not '%s'\n",
                             ToolName, value != nullptr ? value : "");
                return false;
            }
            // Steps over the value just read; without this the number would be taken as a text to
            // send.
            ++i;
        } else if (std::strcmp(arg, "--address") == 0 && value != nullptr && *value != '\0') {
            options.address = value;
            ++i;
        } else if (std::strcmp(arg, "--address") == 0) {
            std::fprintf(stderr, "%s: --address needs an address or host name\n", ToolName);
            return false;
        } else {
            std::fprintf(stderr, "%s: unknown argument '%s'\n", ToolName, arg);
            return false;
        }
    }
    if (options.address == nullptr) {
        std::fprintf(stderr, "%s: --address is required\n", ToolName);
        return false;
    }
    return true;
}

void SendStandardInput() {
    std::string line;
    // c stays an int so that EOF differs from every character. Input "a\r\n\nb" sends "a", an
    // empty message and "b": the last line needs no newline, but an end of input right after a
    // newline sends nothing more.
    for (int c = std::getchar();; c = std::getchar()) {
        if (c == '\n' || (c == EOF && !line.empty())) {
            if (!line.empty() && line.back() == '\r') {
                line.pop_back();
            }
            NKCOM_send(line.c_str());
            line.clear();
        } else if (c != EOF) {
            line += static_cast<char>(c);
        }
        if (c == EOF) {
            return;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    // Runs ahead of ParseOptions so that help appears even without an address; stopping at "--"
    // lets "--help" itself be sent as a text.
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            PrintUsage(stdout);
            return nktools::ExitOk;
        }
    }
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        PrintUsage(stderr);
        return nktools::ExitUsage;
    }

    nktools::FailureWatch failures(ToolName);
    IgnoreMessages handler;
    NkWindow* target = nkmsg::CreateTarget(handler);
    NKCOM_init(target, nktools::DeliveryMessage, options.address, options.port);
    if (failures.FailureShown()) {
        nkmsg::DestroyTarget(target);
        return nktools::ExitFailure;
    }
    if (options.texts.empty()) {
        SendStandardInput();
    } else {
        for (const char* text : options.texts) {
            NKCOM_send(text);
        }
    }
    NKCOM_close();
    nkmsg::DestroyTarget(target);
    return nktools::ExitOk;
}
