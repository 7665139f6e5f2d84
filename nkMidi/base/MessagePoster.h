// Posting a message to the main window from any thread, the MIDI service's threads included.
#pragma once

#include <cstdint>

namespace nkmidi {

class MessagePoster {
public:
    virtual ~MessagePoster() = default;
    // Queues the message for the window's thread. Never blocks and never allocates; gives
    // false when the message could not be queued.
    virtual bool Post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) noexcept = 0;
};

} // namespace nkmidi
