// The link watch of Windows on the real IP helper functions: the system's interfaces judged for
// the loopback broadcast address, and the watch either registered (it then tells its first
// verdict at once) or refused without a fault where the system gives no notifications (wine
// accepts the registrations without a handle and never calls back).
#include "nkMidiWineChecks.h"

#include "WindowsTestSupport.h"

#include "command/LinkVerdict.h"
#include "command/win/IpHelperLinkWatch.h"
#include "command/win/IpHelperSnapshot.h"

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

} // namespace

void CheckLinkWatch() {
    CheckSnapshot();
    CheckWatch();
}
