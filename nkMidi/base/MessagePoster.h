// Posting a message to the main window from any thread, the MIDI service's threads included.
#pragma once

#include "base/WindowMessages.h"

#include <cstdint>

namespace nkmidi {

class MessagePoster {
public:
    virtual ~MessagePoster() = default;
    // Queues the message for the window's thread. Never blocks and never allocates; gives
    // false when the message could not be queued.
    virtual bool Post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) noexcept = 0;
};

// The hot-plug trigger: a device came or went, and the main window schedules its rescan
// (WM_DEVICECHANGE with DBT_DEVNODES_CHANGED, as Windows itself sends it).
inline bool PostDeviceChange(MessagePoster& window) noexcept {
    return window.Post(WmDeviceChange, DbtDevNodesChanged, 0);
}

} // namespace nkmidi
