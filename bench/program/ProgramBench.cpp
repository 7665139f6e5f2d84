// nkmidi_program_bench: measures the nkMidi program as a whole, as it runs headless against a
// JACK server with the dummy driver and a loopback listener. Not a test: it prints figures.
//
//   nkmidi_program_bench latency [--samples N]
//   nkmidi_program_bench throughput [--seconds S] [--devices D] [--rate R]
//   nkmidi_program_bench com-idle [--seconds S]
//   nkmidi_program_bench event-cost [--seconds S]
#include "Measurements.h"
#include "RawForwarder.h"
#include "ToolSupport.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>

namespace {

void PrintUsage() {
    std::fprintf(stderr,
                 "Usage: nkmidi_program_bench latency [--samples N]       (default 1000)\n"
                 "       nkmidi_program_bench throughput [--seconds S] [--devices D] [--rate R]\n"
                 "                                       (defaults 60 s, 5 devices, 1000/s)\n"
                 "       nkmidi_program_bench com-idle [--seconds S]      (default 60 s)\n"
                 "       nkmidi_program_bench event-cost [--seconds S]    (default 10 s a "
                 "window)\n");
}

struct NumberOption {
    unsigned Min;
    unsigned Max;
    unsigned Value;
};

// Reads --name value pairs into the options the measurement knows.
bool ParseOptions(int argc, char** argv, std::map<std::string, NumberOption>& options) {
    for (int index = 2; index < argc; index += 2) {
        const auto option = options.find(argv[index]);
        if (option == options.end() || index + 1 >= argc ||
            !nktools::ParseNumber(argv[index + 1], option->second.Min, option->second.Max,
                                  option->second.Value)) {
            std::fprintf(stderr, "nkmidi_program_bench: wrong or incomplete option '%s'\n",
                         argv[index]);
            return false;
        }
    }
    return true;
}

} // namespace

namespace nkbench {

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

} // namespace nkbench

int main(int argc, char** argv) {
    const std::string measurement = argc > 1 ? argv[1] : "";
    std::map<std::string, NumberOption> options;
    if (measurement == "latency") {
        options = {{"--samples", {10, 1000000, 1000}}};
    } else if (measurement == "throughput") {
        options = {
            {"--seconds", {1, 86400, 60}}, {"--devices", {1, 5, 5}}, {"--rate", {1, 20000, 1000}}};
    } else if (measurement == "com-idle") {
        options = {{"--seconds", {1, 86400, 60}}};
    } else if (measurement == "event-cost") {
        options = {{"--seconds", {1, 86400, 10}}};
    } else if (measurement == "raw-forwarder") {
        // The baseline process that event-cost starts; not for people.
        options = {{"--port", {1, 65535, 0}}, {"--devices", {1, 5, 1}}};
    } else {
        PrintUsage();
        return 2;
    }
    if (!ParseOptions(argc, argv, options)) {
        PrintUsage();
        return 2;
    }
    if (measurement == "latency") {
        return nkbench::MeasureBridgeLatency(options["--samples"].Value);
    }
    if (measurement == "throughput") {
        return nkbench::MeasureBridgeThroughput(static_cast<int>(options["--devices"].Value),
                                                options["--rate"].Value,
                                                options["--seconds"].Value);
    }
    if (measurement == "event-cost") {
        return nkbench::MeasureEventCost(options["--seconds"].Value);
    }
    if (measurement == "raw-forwarder") {
        return nkbench::RunRawForwarder(options["--port"].Value,
                                        static_cast<int>(options["--devices"].Value));
    }
    return nkbench::MeasureComIdleCost(options["--seconds"].Value);
}
