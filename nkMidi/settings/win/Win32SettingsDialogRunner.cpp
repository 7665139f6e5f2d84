#include "settings/win/Win32SettingsDialogRunner.h"

#include "config/BroadcastAddress.h"
#include "res/ControlIds.h"

namespace nkmidi {

Win32SettingsDialogRunner::Win32SettingsDialogRunner(HWND owner, SettingsDialogHost& host,
                                                     MidiDeviceSlotSource& devices,
                                                     ComPortSource& ports, IniAccess& ini,
                                                     MessageBoxService& messageBoxes)
    : owner_(owner), prompt_(messageBoxes), parts_{host,
                                                   devices,
                                                   ports,
                                                   ini,
                                                   messageBoxes,
                                                   prompt_,
                                                   [] { return DetectBroadcastAddress(); }} {}

bool Win32SettingsDialogRunner::RunModal(SettingsDialogValues& values) {
    Win32SettingsDialog dialog(parts_);
    dialog.Logic().Values = values.Values;
    dialog.Logic().StatusText = values.VersionLine;
    dialog.Logic().ValidateOnOpen = values.ValidateOnOpen;
    open_ = &dialog;
    const INT_PTR result = dialog.RunModal(owner_);
    open_ = nullptr;
    if (result != IdcOk) {
        return false;
    }
    values.Values = dialog.Logic().Values;
    return true;
}

void Win32SettingsDialogRunner::BringToForeground() {
    if (open_ != nullptr && open_->Handle() != nullptr) {
        SetForegroundWindow(open_->Handle());
    }
}

} // namespace nkmidi
