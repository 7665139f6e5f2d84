// What the settings dialog needs of the running program: the main window's live settings and
// the operations that Apply runs, the MIDI device slots as the last enumeration left them, and
// the serial ports. The main window binds them; tests bind fakes.
#pragma once

#include "base/WindowHandle.h"
#include "config/Settings.h"
#include "switches/ComLines.h"

#include <optional>
#include <string>
#include <vector>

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

// One MIDI input device slot as the dialog shows it.
struct DeviceSlotState {
    // The product name the last enumeration found at the slot; nothing or empty when none.
    std::optional<std::string> Name;
    // The slot's device was open and disappeared; it waits to come back.
    bool Lost = false;
    // The name of the device last opened in the slot.
    std::string OpenedName;
    // The slot is selected but its device has not been there since the program started.
    bool Awaited = false;
};

class MidiDeviceSlotSource {
public:
    virtual ~MidiDeviceSlotSource() = default;
    virtual DeviceSlotState DeviceSlot(int slot) const = 0;
    // Why the MIDI system lists no devices at all, as a string-table text, or 0.
    virtual int AbsenceReason() const { return 0; }
};

class ComPortSource {
public:
    virtual ~ComPortSource() = default;
    // Enumerates the serial ports again (the program-wide ComPortList) and gives their names
    // in the list's order.
    virtual std::vector<std::string> EnumerateComPorts() = 0;
};

} // namespace nkmidi
