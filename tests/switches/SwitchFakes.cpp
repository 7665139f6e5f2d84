/*
 * Runs the calling thread's message loop until a condition holds, giving up with false once about
 * 20 seconds have passed.
 */
#include "SwitchFakes.h"

#include <poll.h>

namespace nkmidi::test {

bool RecordingWindow::DispatchUntil(const std::function<bool()>& done) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        // The 20 ms limit lets done() be checked again even when no message arrives.
        pollfd loop{nkmsg::LoopDescriptor(), POLLIN, 0};
        ::poll(&loop, 1, 20);
        nkmsg::DispatchPending();
    }
    return true;
}

} // namespace nkmidi::test
