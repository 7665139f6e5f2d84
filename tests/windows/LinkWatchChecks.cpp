// The link watch of Windows on the real IP helper functions: the system's interfaces judged for
// the loopback broadcast address, and the watch either registered (it then tells its first
// verdict at once) or refused without a fault where the system gives no notifications (wine
// accepts the registrations without a handle and never calls back). The link's probes on the
// real Windows Sockets: the route to the loopback broadcast address, a name not looked up, and
// the endpoint's socket on a port that another socket keeps for itself and on a free one.
#include "nkMidiWineChecks.h"

#include "WindowsTestSupport.h"

#include "command/LinkProbes.h"
#include "command/LinkVerdict.h"
#include "command/win/IpHelperLinkWatch.h"
#include "command/win/IpHelperSnapshot.h"

#include <winsock2.h>

#include <cstdio>

using wintest::Check;

namespace {

using namespace nkmidi;

constexpr std::uint32_t kLoopbackBroadcast = 0x7FFFFFFF; // 127.255.255.255

class CountingPoster final : public MessagePoster {
public:
    bool Post(unsigned, std::uintptr_t, std::intptr_t) noexcept override {
        ++posts;
        return true;
    }
    int posts = 0;
};

void CheckSnapshot() {
    const auto snapshot = ReadIpHelperSnapshot(kLoopbackBroadcast);
    Check(snapshot.has_value(), "the IP helper lists the IPv4 interfaces");
    if (!snapshot) {
        return;
    }
    const LinkVerdict verdict = JudgeLink(*snapshot, kLoopbackBroadcast);
    std::printf("  127.255.255.255 is served by \"%s\"%s%s\n", verdict.Interface.c_str(),
                verdict.Usable() ? "" : ": ", verdict.Problem.c_str());
    Check(verdict.Usable() && !verdict.Interface.empty(),
          "the loopback interface serves 127.255.255.255 and carries commands");
}

void CheckWatch() {
    CountingPoster window;
    IpHelperLinkWatch watch(window);
    int told = 0;
    LinkVerdict first;
    const bool watching = watch.Watch("127.255.255.255", [&](const LinkVerdict& verdict) {
        ++told;
        first = verdict;
    });
    std::printf("  the system's change notifications are %s\n",
                watching ? "registered" : "not given: the route look-up stays the only check");
    Check(watching ? told == 1 && first.Usable() : told == 0,
          "a registered watch tells its first verdict at once; a refused one tells nothing");
    // A notification the system gave while the main window was busy is read on its thread.
    watch.OnChangeNotified();
    Check(told <= 1, "the same state read again is not told again");
    watch.Stop();
    watch.OnChangeNotified();
    Check(told <= 1, "a stopped watch tells nothing");
    Check(!watch.Watch("no.such.host.invalid", [&](const LinkVerdict&) { ++told; }) && told <= 1,
          "a host name is refused and nothing is told");
}

void CheckProbes() {
    Check(ProbeRoute("127.255.255.255", 9871).empty(), "127.255.255.255 can be reached");
    Check(ProbeRoute("no.such.host.invalid", 9871).empty(), "a name is not looked up");
    WSADATA data{};
    Check(WSAStartup(MAKEWORD(2, 2), &data) == 0, "Windows Sockets start");
    const SOCKET holder = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    const BOOL on = TRUE;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    int size = sizeof local;
    const bool held = holder != INVALID_SOCKET &&
                      setsockopt(holder, SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
                                 reinterpret_cast<const char*>(&on), sizeof on) == 0 &&
                      bind(holder, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0 &&
                      getsockname(holder, reinterpret_cast<sockaddr*>(&local), &size) == 0;
    Check(held, "a socket keeps a port for itself");
    const unsigned port = ntohs(local.sin_port);
    const std::string whileHeld = ProbeEndpointSocket(port);
    std::printf("  the endpoint's socket on the held port %u: \"%s\"\n", port, whileHeld.c_str());
    Check(whileHeld == "another program holds it", "a held port is told in words of its own");
    closesocket(holder);
    Check(ProbeEndpointSocket(port).empty(), "the endpoint's socket opens on the free port");
    WSACleanup();
}

} // namespace

void CheckLinkWatch() {
    CheckSnapshot();
    CheckWatch();
    CheckProbes();
}
