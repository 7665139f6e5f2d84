// Posts to a window of Windows with PostMessageA, for the checks that give the winmm service a
// window of their own to post to; the program posts through the main window's own message
// target. PostMessageA never blocks and allocates nothing of the caller's.
#pragma once

#include "base/MessagePoster.h"

#include <windows.h>

namespace nkmidi {

class Win32WindowPoster final : public MessagePoster {
public:
    explicit Win32WindowPoster(HWND window) : window_(window) {}

    bool Post(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) noexcept override {
        return PostMessageA(window_, message, wParam, lParam) != 0;
    }

private:
    HWND window_;
};

} // namespace nkmidi
