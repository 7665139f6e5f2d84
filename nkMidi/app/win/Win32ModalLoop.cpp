#include "app/win/Win32ModalLoop.h"

namespace nkmidi {

void Win32ModalLoop::Run() {
    MSG message;
    while (!ended_) {
        const BOOL got = GetMessageA(&message, nullptr, 0, 0);
        if (got == 0 || got == -1) {
            // WM_QUIT ends the run; it stays for whoever loops outside.
            if (got == 0) {
                PostQuitMessage(static_cast<int>(message.wParam));
            }
            break;
        }
        const bool dialogKey =
            IsDialogMessageA(window_, &message) ||
            (modeless_ != nullptr && IsWindow(modeless_) && IsDialogMessageA(modeless_, &message));
        if (!dialogKey) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

void Win32ModalLoop::End() {
    ended_ = true;
    // Wakes the loop, which then sees the end.
    PostMessageA(window_, WM_NULL, 0, 0);
}

} // namespace nkmidi
