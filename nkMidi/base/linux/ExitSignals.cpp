#include "base/linux/ExitSignals.h"

#include "base/WindowMessages.h"

#include <Messaging.h>

#include <atomic>
#include <csignal>

namespace nkmidi {

namespace {

std::atomic<NkWindow*> exitWindow{nullptr};

extern "C" void PostExitCommand(int) {
    // Posting neither blocks nor allocates, so it is safe inside a signal handler. Without a
    // window the program is already ending, and the signal has nothing left to do.
    if (NkWindow* window = exitWindow.load()) {
        nkmsg::PostMessage(window, WmCommand, CmdExit, 0);
    }
}

} // namespace

void RouteExitSignalsTo(WindowHandle window) {
    exitWindow.store(ToNativeHandle<NkWindow*>(window));
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = PostExitCommand;
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(signal, &action, nullptr);
    }
}

} // namespace nkmidi
