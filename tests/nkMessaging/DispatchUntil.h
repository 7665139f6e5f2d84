// Runs the thread's message loop in a test until a condition holds.
#pragma once

#include <Messaging.h>

#include <poll.h>

#include <chrono>
#include <functional>

namespace nkmidi::test {

// Dispatches what is due, then waits on the loop and dispatches again until done() holds; false
// if it still does not after a generous guard time (a hang, not a timing check). A caller that
// knows by when the outcome is decided (a timer long past its deadline) gives a shorter guard.
inline bool DispatchUntil(const std::function<bool()>& done,
                          std::chrono::milliseconds guard = std::chrono::seconds(20)) {
    const auto giveUp = std::chrono::steady_clock::now() + guard;
    nkmsg::DispatchPending();
    while (!done()) {
        if (std::chrono::steady_clock::now() > giveUp) {
            return false;
        }
        pollfd loop{nkmsg::LoopDescriptor(), POLLIN, 0};
        ::poll(&loop, 1, 20);
        nkmsg::DispatchPending();
    }
    return true;
}

} // namespace nkmidi::test
