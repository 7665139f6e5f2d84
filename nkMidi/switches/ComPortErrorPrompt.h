// The modal question that StartComSwitches asks when the port cannot be opened: the COM port
// opening error dialog, or a fake in tests. Its modal loop keeps dispatching the main window's
// messages and timers, so the COM switches may change while it is shown.
#pragma once

#include <string>

namespace nkmidi {

// The dialog's results, which are its control numbers.
enum ComPortErrorChoice : int {
    // Ended without an answer because the program is ending: nothing is changed.
    ComPortErrorAbandoned = 0,
    ComPortErrorDisableForSession = 1,  // IDOK
    ComPortErrorDisablePermanently = 2, // IDCANCEL
    ComPortErrorRetry = 1041,
};

class ComPortErrorPrompt {
public:
    virtual ~ComPortErrorPrompt() = default;
    virtual ComPortErrorChoice AskComPortError(const std::string& portName) = 0;
};

} // namespace nkmidi
