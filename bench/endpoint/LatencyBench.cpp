// Delivery latency of a message sent by a second process: through the nkCom endpoint and its
// message loop, against a raw socket receiver that waits with poll and reads with recv. The
// sender stamps each datagram with the monotonic clock, which both processes share.
#include "DatagramFraming.h"
#include "Messaging.h"
#include "nkCom.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr unsigned SamplesPerReceiver = 4000;
constexpr unsigned SamplesPerBlock = 200;
constexpr char NkComPhase = 'n';
constexpr char RawPhase = 'r';

long long NowNanoseconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

sockaddr_in LoopbackAddress(unsigned port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    return address;
}

// The second process: for each byte on the pipe, one stamped, framed datagram to the port of
// the phase that the byte names.
[[noreturn]] void RunSender(int commands, unsigned nkComPort, unsigned rawPort) {
    const int sender = socket(AF_INET, SOCK_DGRAM, 0);
    const sockaddr_in toNkCom = LoopbackAddress(nkComPort);
    const sockaddr_in toRaw = LoopbackAddress(rawPort);
    nkcom::FramedMessage framed;
    char phase;
    while (read(commands, &phase, 1) == 1) {
        const std::string text = "t=" + std::to_string(NowNanoseconds());
        nkcom::FrameMessage(text.c_str(), framed);
        const sockaddr_in& to = phase == NkComPhase ? toNkCom : toRaw;
        sendto(sender, framed.data(), framed.size(), 0, reinterpret_cast<const sockaddr*>(&to),
               sizeof to);
    }
    _exit(0);
}

long long StampOf(const char* text) {
    return std::strtoll(text + 2, nullptr, 10);
}

class NkComReceiver final : public nkmsg::MessageHandler {
public:
    std::vector<long long> latencies;
    nkmsg::LResult HandleMessage(NkWindow*, unsigned message, nkmsg::WParam,
                                 nkmsg::LParam lParam) override {
        if (message == 1027) {
            latencies.push_back(NowNanoseconds() - StampOf(reinterpret_cast<const char*>(lParam)));
            nkmsg::Quit(0);
        }
        return 0;
    }
};

// Receives one datagram on a raw socket the plain way and gives its latency.
long long ReceiveRaw(int socket) {
    pollfd waiting{socket, POLLIN, 0};
    char area[1024];
    while (poll(&waiting, 1, 2000) == 1) {
        const ssize_t size = recv(socket, area, sizeof area - 1, 0);
        if (size > 1) {
            const long long now = NowNanoseconds();
            area[size - 1] = '\0'; // the checksum byte
            return now - StampOf(area);
        }
    }
    return -1;
}

int BoundRawSocket(unsigned port) {
    const int descriptor = socket(AF_INET, SOCK_DGRAM, 0);
    const int one = 1;
    setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in local = LoopbackAddress(port);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    bind(descriptor, reinterpret_cast<const sockaddr*>(&local), sizeof local);
    return descriptor;
}

double Percentile(std::vector<long long> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return static_cast<double>(values[index]) / 1000.0;
}

} // namespace

int main() {
    std::mt19937 random(std::random_device{}());
    const unsigned nkComPort = std::uniform_int_distribution<unsigned>(20000, 40000)(random);
    const unsigned rawPort = nkComPort + 1;

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return 1;
    }
    // The sender starts before this process has any message loop, so it shares none of it.
    const pid_t sender = fork();
    if (sender == 0) {
        close(pipeEnds[1]);
        RunSender(pipeEnds[0], nkComPort, rawPort);
    }
    close(pipeEnds[0]);
    const int commands = pipeEnds[1];

    NkComReceiver receiver;
    NkWindow* window = nkmsg::CreateTarget(receiver);
    NKCOM_init(window, 1027, "127.255.255.255", nkComPort);
    const int raw = BoundRawSocket(rawPort);
    std::vector<long long> rawLatencies;

    // Blocks of each receiver in turn, so that both see the same state of the machine.
    for (unsigned done = 0; done < SamplesPerReceiver; done += SamplesPerBlock) {
        for (unsigned i = 0; i < SamplesPerBlock; ++i) {
            const std::size_t before = receiver.latencies.size();
            [[maybe_unused]] auto written = write(commands, &NkComPhase, 1);
            while (receiver.latencies.size() == before) {
                nkmsg::Run();
            }
        }
        for (unsigned i = 0; i < SamplesPerBlock; ++i) {
            [[maybe_unused]] auto written = write(commands, &RawPhase, 1);
            const long long latency = ReceiveRaw(raw);
            if (latency >= 0) {
                rawLatencies.push_back(latency);
            }
        }
    }
    close(commands);
    waitpid(sender, nullptr, 0);
    NKCOM_close();
    nkmsg::DestroyTarget(window);
    close(raw);

    const double nkP50 = Percentile(receiver.latencies, 0.50);
    const double nkP99 = Percentile(receiver.latencies, 0.99);
    const double rawP50 = Percentile(rawLatencies, 0.50);
    const double rawP99 = Percentile(rawLatencies, 0.99);
    std::printf("delivery latency over loopback, %zu + %zu samples (microseconds)\n",
                receiver.latencies.size(), rawLatencies.size());
    std::printf("  nkCom endpoint:      p50 %8.1f   p99 %8.1f\n", nkP50, nkP99);
    std::printf("  raw socket receiver: p50 %8.1f   p99 %8.1f\n", rawP50, rawP99);
    std::printf("  ratio nkCom/raw:     p50 %8.2f   p99 %8.2f   (goal at p50: <= 1.5)\n",
                nkP50 / rawP50, nkP99 / rawP99);
    return 0;
}
