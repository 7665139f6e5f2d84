#include "base/linux/ExitSignals.h"

#include "base/WindowMessages.h"

#include <Messaging.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <ctime>

namespace nkmidi {

namespace {

constexpr int kExitSignals[] = {SIGTERM, SIGINT, SIGHUP};

std::atomic<NkWindow*> exitWindow{nullptr};
// When the program began to end, in nanoseconds of the monotonic clock; 0 while it runs.
std::atomic<std::int64_t> endingSince{0};

// clock_gettime may be called inside a signal handler.
std::int64_t MonotonicNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void NoteEndingBegins() {
    std::int64_t running = 0;
    endingSince.compare_exchange_strong(running, MonotonicNanoseconds());
}

extern "C" void OnExitSignal(int signal) {
    const std::int64_t since = endingSince.load();
    constexpr std::int64_t orderlyEnd = std::int64_t{kOrderlyEndSeconds} * 1'000'000'000;
    if (since != 0 && MonotonicNanoseconds() - since >= orderlyEnd) {
        // The signal stays blocked until this handler returns, and is then delivered again
        // with its default action.
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    NoteEndingBegins();
    // Posting neither blocks nor allocates, so it is safe inside a signal handler.
    if (NkWindow* window = exitWindow.load()) {
        nkmsg::PostMessage(window, WmCommand, CmdExit, 0);
    }
}

// Once per process: the handler for each exit signal that was not inherited as ignored.
void InstallHandlers() {
    static bool installed = false;
    if (installed) {
        return;
    }
    installed = true;
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = OnExitSignal;
    action.sa_flags = SA_RESTART;
    for (int signal : kExitSignals) {
        struct sigaction inherited {};
        if (sigaction(signal, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) {
            continue;
        }
        sigaction(signal, &action, nullptr);
    }
}

} // namespace

void RouteExitSignalsTo(WindowHandle window) {
    NkWindow* target = ToNativeHandle<NkWindow*>(window);
    if (target != nullptr) {
        endingSince.store(0);
    } else {
        NoteEndingBegins();
    }
    exitWindow.store(target);
    InstallHandlers();
}

} // namespace nkmidi
