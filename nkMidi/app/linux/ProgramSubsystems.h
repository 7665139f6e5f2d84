// The MIDI inputs, the COM switches and the settings dialog of the program on Linux, made
// for its main window.
#pragma once

#include "app/qt/QtMainWindow.h"

#include <functional>

namespace nkmidi {

// headless: no desktop, so the dialogs that need a person end without changing anything; the
// settings dialog then calls unanswered before it ends.
Subsystems MakeProgramSubsystems(CnkMidiDlg& hub, bool headless,
                                 std::function<void()> unanswered = {});

} // namespace nkmidi
