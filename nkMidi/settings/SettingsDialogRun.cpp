/*
 * Fills the dialog's logic, lets the caller's function show the dialog, and copies the settings
 * back only after OK.
 */
#include "settings/SettingsDialogRun.h"

#include "config/BroadcastAddress.h"
#include "res/ControlIds.h"

namespace nkmidi {

SettingsDialogParts ProgramSettingsDialogParts(SettingsDialogHost& host,
                                               MidiDeviceSlotSource& devices, ComPortSource& ports,
                                               IniAccess& ini, MessageBoxService& messageBoxes,
                                               NamePrompt& prompt) {
    // Detection is handed over as a function, so it runs when the logic calls it and not here.
    return {
        host, devices, ports, ini, messageBoxes, prompt, [] { return DetectBroadcastAddress(); }};
}

bool RunSettingsDialog(CSettingsDlg& logic, SettingsDialogValues& values,
                       const std::function<int()>& show) {
    // Set before show, because showing the dialog runs the logic's OnInitDialog.
    logic.Values = values.Values;
    logic.StatusText = values.VersionLine;
    logic.ValidateOnOpen = values.ValidateOnOpen;
    if (show() != IdcOk) {
        return false;
    }
    values.Values = logic.Values;
    return true;
}

} // namespace nkmidi
