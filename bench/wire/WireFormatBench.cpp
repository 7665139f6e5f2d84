// The cost of the wire format next to the cost of the send it serves: framing, extraction and
// parsing of a typical REMOTE message, and a loopback UDP send of the same bytes. Prints the
// codec's share of one send at the end.
#include "DatagramFraming.h"
#include "MessageParser.h"
#include "MessageReceiver.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

const char* const TypicalMessage = "REMOTE: \"MIDI\" \"RUN1\" \"AUXMIDI/1/144/60/100\" 1";

class OneDatagram : public nkcom::DatagramSource {
public:
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    long ReceiveDatagram(std::uint8_t* area, std::size_t) override {
        std::memcpy(area, bytes, size);
        return static_cast<long>(size);
    }
};

class ParsingDelivery : public nkcom::MessageDelivery {
public:
    bool DeliverMessage(const char* text) override {
        std::strcpy(copy, text);
        fields = nkcom::ParseMessage(table, copy);
        return true;
    }
    char copy[nkcom::MessageAreaSize];
    char* table[nkcom::FieldTableEntries];
    int fields = 0;
};

void BM_FrameMessage(benchmark::State& state) {
    nkcom::FramedMessage framed;
    for (auto _ : state) {
        nkcom::FrameMessage(TypicalMessage, framed);
        benchmark::DoNotOptimize(framed.data());
    }
}
BENCHMARK(BM_FrameMessage);

// What one message costs the two ends: framed by the sender, then read, extracted, checked,
// delivered and parsed by the receiver.
void BM_CodecRoundTrip(benchmark::State& state) {
    nkcom::FramedMessage framed;
    nkcom::ReceiveBuffer buffer;
    OneDatagram socket;
    ParsingDelivery delivery;
    for (auto _ : state) {
        nkcom::FrameMessage(TypicalMessage, framed);
        socket.bytes = framed.data();
        socket.size = framed.size();
        nkcom::ReceiveMessages(buffer, socket, delivery);
        benchmark::DoNotOptimize(delivery.fields);
    }
    if (delivery.fields != 5) {
        state.SkipWithError("message not delivered");
    }
}
BENCHMARK(BM_CodecRoundTrip);

void BM_LoopbackSend(benchmark::State& state) {
    const int receiver = socket(AF_INET, SOCK_DGRAM, 0);
    const int sender = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(receiver, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(receiver, reinterpret_cast<sockaddr*>(&address), &length);
    nkcom::FramedMessage framed;
    nkcom::FrameMessage(TypicalMessage, framed);
    char drain[1024];
    long sent = 0;
    for (auto _ : state) {
        sent += sendto(sender, framed.data(), framed.size(), 0,
                       reinterpret_cast<sockaddr*>(&address), sizeof address);
        // Keep the receiver's queue short so every send takes the delivering path.
        recv(receiver, drain, sizeof drain, MSG_DONTWAIT);
    }
    benchmark::DoNotOptimize(sent);
    close(sender);
    close(receiver);
}
BENCHMARK(BM_LoopbackSend);

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            cpuNanoseconds[run.benchmark_name()] = run.GetAdjustedCPUTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> cpuNanoseconds;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto codec = reporter.cpuNanoseconds.find("BM_CodecRoundTrip");
    const auto send = reporter.cpuNanoseconds.find("BM_LoopbackSend");
    if (codec != reporter.cpuNanoseconds.end() && send != reporter.cpuNanoseconds.end()) {
        std::printf("codec round trip / loopback send: %.2f %% (goal: under 1 %%)\n",
                    100.0 * codec->second / send->second);
    }
    benchmark::Shutdown();
    return 0;
}
