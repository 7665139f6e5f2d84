// What the settings dialog needs of the main window: what the devices need of it (the live
// settings, whether they are ready, and their saving), the taking over of the dialog's copy, and
// the operations that Apply runs. The MIDI device slots and the serial ports come apart, from
// the MIDI input slots and the COM switches. Tests give fakes.
#pragma once

#include "base/WindowHandle.h"
#include "command/DeviceHost.h"
#include "config/Settings.h"
#include "midi/MidiDeviceSlotSource.h"
#include "switches/ComLines.h"
#include "switches/ComPortSource.h"

#include <string>

namespace nkmidi {

class SettingsDialogHost : public DeviceHost {
public:
    // The dialog's copy, which passed validation, becomes the live settings as a whole, and the
    // settings are ready. OK and Apply both take it over through this.
    virtual void TakeSettings(const Settings& chosen) = 0;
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
};

} // namespace nkmidi
