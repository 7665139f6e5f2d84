// CPU cost of NKCOM_send against a raw sendto of the same framed bytes, both to the loopback
// broadcast address and a port that only the endpoint itself is bound to.
#include "DatagramFraming.h"
#include "Messaging.h"
#include "nkCom.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>

namespace {

constexpr const char* Message = "REMOTE: \"MIDI\" \"\" \"AUXMIDI/1/144/60/100\" 1";

unsigned BenchPort() {
    static const unsigned port = [] {
        std::mt19937 random(std::random_device{}());
        return std::uniform_int_distribution<unsigned>(20000, 60000)(random);
    }();
    return port;
}

class Ignore final : public nkmsg::MessageHandler {
public:
    nkmsg::LResult HandleMessage(NkWindow*, unsigned, nkmsg::WParam, nkmsg::LParam) override {
        return 0;
    }
};

void BM_NkcomSend(benchmark::State& state) {
    Ignore handler;
    NkWindow* window = nkmsg::CreateTarget(handler);
    NKCOM_init(window, 1027, "127.255.255.255", BenchPort());
    for (auto _ : state) {
        NKCOM_send(Message);
    }
    NKCOM_close();
    nkmsg::DestroyTarget(window);
}
BENCHMARK(BM_NkcomSend);

void BM_RawSendto(benchmark::State& state) {
    // The endpoint is open as in the other run, so the datagrams reach the same one receiver.
    Ignore handler;
    NkWindow* window = nkmsg::CreateTarget(handler);
    NKCOM_init(window, 1027, "127.255.255.255", BenchPort());
    nkcom::FramedMessage framed;
    nkcom::FrameMessage(Message, framed);
    const int sender = socket(AF_INET, SOCK_DGRAM, 0);
    const int one = 1;
    setsockopt(sender, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(BenchPort()));
    inet_pton(AF_INET, "127.255.255.255", &to.sin_addr);
    for (auto _ : state) {
        benchmark::DoNotOptimize(sendto(sender, framed.data(), framed.size(), 0,
                                        reinterpret_cast<const sockaddr*>(&to), sizeof to));
    }
    close(sender);
    NKCOM_close();
    nkmsg::DestroyTarget(window);
}
BENCHMARK(BM_RawSendto);

// Prints as usual and keeps the CPU time per iteration of each benchmark for the ratio.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> cpuTimes;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            cpuTimes[run.benchmark_name()] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double nkcom = reporter.cpuTimes["BM_NkcomSend"];
    const double raw = reporter.cpuTimes["BM_RawSendto"];
    if (nkcom > 0 && raw > 0) {
        std::printf("CPU cost ratio NKCOM_send / raw sendto: %.2f (goal: <= 1.2)\n", nkcom / raw);
    }
    benchmark::Shutdown();
    return 0;
}
