/*
 * Posts a message to a window's queue without waiting; false means that posting failed.
 */
#include "switches/ComWindow.h"

#include <windows.h>

namespace nkmidi {

bool PostComMessage(ComWindow window, unsigned message, std::uintptr_t wParam,
                    std::intptr_t lParam) {
    return PostMessageA(ToNativeHandle<HWND>(window), message, wParam, lParam) != 0;
}

} // namespace nkmidi
