// What the MIDI input slots and the COM switches need of the main window, which drives them:
// where their events go, error message boxes for a MIDI device that will not open, and its
// settings as a whole with their saving. CnkMidiDlg implements it; everything here runs on the
// main window's thread.
#pragma once

#include "command/CommandOutput.h"

#include <string_view>

namespace nkmidi {

class DeviceHost : public CommandOutput {
public:
    // The live settings (from CommandOutput) are read at each event (FilterNoteOff, TextCmd,
    // ApplicationId, Destination, ComDevice, the mute flags); ComPort is emptied and ComEnable
    // cleared there after a disable choice.

    // A message box with the error icon and an OK button; returns when it was answered. The
    // main window's messages and timers keep being dispatched while it is shown.
    virtual void ShowErrorMessage(std::string_view text) = 0;
    // The current network settings passed validation and the link library runs with them.
    virtual bool SettingsReady() const = 0;
    // Saves the live settings for a choice of the user (OK, Apply, a port disabled for good): a
    // failure is told every time.
    virtual void SaveSettings() = 0;
};

} // namespace nkmidi
