// What the MIDI input devices need of the main window: where their events go, and error
// message boxes for a device that will not open.
#pragma once

#include "command/CommandOutput.h"

#include <string_view>

namespace nkmidi {

class MidiHost : public CommandOutput {
public:
    // A message box with the error icon and an OK button; returns when it was answered. The
    // main window's messages and timers keep being dispatched while it is shown.
    virtual void ShowErrorMessage(std::string_view text) = 0;
};

} // namespace nkmidi
