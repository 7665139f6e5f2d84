// The modal run of the main window on Windows: the thread's message loop, with the dialog
// manager's keys for the main window and the monitor, until End. The settings dialog, the COM port
// error dialog and the message boxes run loops of their own inside it, which dispatch the main
// window's messages and timers as well.
#pragma once

#include "app/ModalLoop.h"

#include <windows.h>

namespace nkmidi {

class Win32ModalLoop final : public ModalLoop {
public:
    explicit Win32ModalLoop(HWND window) : window_(window) {}
    void Run() override;
    void End() override;
    // The modeless monitor, once it exists, which takes the dialog manager's keys as well.
    void SetModelessDialog(HWND dialog) { modeless_ = dialog; }

private:
    HWND window_;
    HWND modeless_ = nullptr;
    bool ended_ = false;
};

} // namespace nkmidi
