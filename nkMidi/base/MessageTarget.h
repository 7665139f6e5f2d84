// The main window's own message target, as the platform provides it: its handle, its timers,
// posts to itself from any thread (it is the main window's MessagePoster) and posts to the
// other windows of its thread.
#pragma once

#include "base/MessagePoster.h"
#include "base/WindowHandle.h"
#include "base/WindowTimers.h"

#include <cstdint>

namespace nkmidi {

class MessageTarget : public WindowTimers, public MessagePoster {
public:
    virtual WindowHandle Handle() const = 0;
    // Posts to another window of this thread (the settings dialog); false when it is gone.
    virtual bool PostTo(WindowHandle window, unsigned message, std::uintptr_t wParam,
                        std::intptr_t lParam) = 0;
    virtual bool IsWindow(WindowHandle window) const = 0;
};

} // namespace nkmidi
