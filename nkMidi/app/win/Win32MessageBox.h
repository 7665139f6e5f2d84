// The application message box on Windows: MessageBoxA titled with the program's name, owned by
// the main window while it exists. Its modal loop keeps dispatching the thread's other
// messages and timers, so MIDI and switch commands go on being sent while it is open.
#pragma once

#include "base/MessageBoxService.h"

#include <windows.h>

#include <string>

namespace nkmidi {

class Win32MessageBox final : public MessageBoxService {
public:
    explicit Win32MessageBox(std::string title) : title_(std::move(title)) {}

    // The window that owns the boxes from now on; none gives boxes without an owner.
    void SetOwner(HWND owner) { owner_ = owner; }

    MessageBoxAnswer Show(MessageBoxIcon icon, std::string_view text,
                          MessageBoxButtons buttons = MessageBoxButtons::Ok) override;

private:
    std::string title_;
    HWND owner_ = nullptr;
};

} // namespace nkmidi
