// A program that routes the exit signals as nkMidi does and whose end then hangs: its Exit
// command says "ending" and never returns. Says "ready" once the signals are routed.
#include "base/WindowMessages.h"
#include "base/linux/ExitSignals.h"
#include "base/linux/MessageWindow.h"

#include <Messaging.h>

#include <cstdio>
#include <unistd.h>

int main() {
    nkmidi::MessageWindow window(
        [](unsigned message, nkmsg::WParam wParam, nkmsg::LParam) -> nkmsg::LResult {
            if (message == nkmidi::WmCommand && wParam == nkmidi::CmdExit) {
                nkmidi::RouteExitSignalsTo(nullptr);
                std::puts("ending");
                std::fflush(stdout);
                for (;;) {
                    ::pause();
                }
            }
            return 0;
        });
    nkmidi::RouteExitSignalsTo(window.Handle());
    std::puts("ready");
    std::fflush(stdout);
    return nkmsg::Run();
}
