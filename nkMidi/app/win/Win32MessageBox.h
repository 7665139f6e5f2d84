// The application message box on Windows: MessageBoxA titled with the program's name, owned by
// the innermost modal window of the program (the settings dialog or the name prompt while one
// of them runs, the main window otherwise). Its modal loop keeps dispatching the thread's other
// messages and timers, so MIDI and switch commands go on being sent while it is open.
#pragma once

#include "base/MessageBoxService.h"

#include <windows.h>

#include <string>

namespace nkmidi {

class Win32MessageBox final : public MessageBoxService {
public:
    explicit Win32MessageBox(std::string title) : title_(std::move(title)) {}

    // The main window, over which the boxes' owner is looked for from now on; none gives boxes
    // without an owner.
    void SetOwner(HWND owner) { owner_ = owner; }

    MessageBoxAnswer Show(MessageBoxIcon icon, std::string_view text,
                          MessageBoxButtons buttons = MessageBoxButtons::Ok) override;

private:
    std::string title_;
    HWND owner_ = nullptr;
};

} // namespace nkmidi
