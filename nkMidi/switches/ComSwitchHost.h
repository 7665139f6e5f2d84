// What the COM switches need of the main window, which owns them: where their events go, its
// settings as a whole and their saving. CnkMidiDlg implements it; everything here runs on the
// main window's thread.
#pragma once

#include "command/CommandOutput.h"

namespace nkmidi {

class ComSwitchHost : public CommandOutput {
public:
    // The live settings (from CommandOutput) are read at each event (TextCmd, ApplicationId,
    // Destination, ComDevice, the mute flags); ComPort is emptied and ComEnable cleared there
    // after a disable choice.

    // The current network settings passed validation and the link library runs with them.
    virtual bool SettingsReady() const = 0;
    virtual void SaveSettings() = 0;
};

} // namespace nkmidi
