// The window that receives the polling thread's messages 1044 and 1045.
#pragma once

#include "base/WindowHandle.h"

#include <cstdint>

namespace nkmidi {

using ComWindow = WindowHandle;

// Posts a message to the window; safe from any thread, never blocks. False when the window
// is gone or its queue is full.
bool PostComMessage(ComWindow window, unsigned message, std::uintptr_t wParam,
                    std::intptr_t lParam);

} // namespace nkmidi
