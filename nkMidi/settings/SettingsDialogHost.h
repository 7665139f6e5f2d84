// What the settings dialog needs of the running program: the main window's live settings and
// the operations that Apply runs, the MIDI device slots as the last enumeration left them, and
// the serial ports. The main window, its MIDI input slots and its COM switches give them; tests
// give fakes.
#pragma once

#include "base/WindowHandle.h"
#include "config/Settings.h"
#include "midi/MidiDeviceSlotSource.h"
#include "switches/ComLines.h"
#include "switches/ComPortSource.h"

#include <string>

namespace nkmidi {

class SettingsDialogHost {
public:
    virtual ~SettingsDialogHost() = default;

    // The live settings, which Apply changes field by field.
    virtual Settings& LiveSettings() = 0;
    virtual bool SettingsReady() const = 0;
    // The current network settings passed validation and the network runs with them.
    virtual void SetSettingsReady() = 0;
    // Kept as SettingsDialogWindow: the target of messages 1028, 1029 and 1030.
    virtual void SetSettingsDialogWindow(WindowHandle window) = 0;
    virtual const std::string& LastCommandText() const = 0;

    // NKCOM_close, then NKCOM_init with the main window, 1027 and the live BroadcastAddress and
    // Port.
    virtual void RestartNetwork() = 0;
    // Makes the open MIDI inputs follow the live Devices.
    virtual void ApplyMidiSelection() = 0;
    virtual void StopComSwitches() = 0;
    // Starts the switches on the live ComSettings with asking allowed.
    virtual ComStartResult StartComSwitches() = 0;
    // Writes the live settings to the ini file.
    virtual void SaveSettings() = 0;
};

} // namespace nkmidi
