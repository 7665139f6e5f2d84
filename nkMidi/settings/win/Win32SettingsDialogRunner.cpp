/*
 * Runs the settings dialog as a stack object built afresh for each call, and notes its address in
 * open_ while the modal loop runs so that BringToForeground can reach it.
 */
#include "settings/win/Win32SettingsDialogRunner.h"

#include "settings/SettingsDialogRun.h"

namespace nkmidi {

// prompt_ must stay declared before parts_, which is built with it.
Win32SettingsDialogRunner::Win32SettingsDialogRunner(HWND owner, SettingsDialogHost& host,
                                                     MidiDeviceSlotSource& devices,
                                                     ComPortSource& ports, IniAccess& ini,
                                                     MessageBoxService& messageBoxes)
    : owner_(owner), prompt_(messageBoxes),
      parts_(ProgramSettingsDialogParts(host, devices, ports, ini, messageBoxes, prompt_)) {}

bool Win32SettingsDialogRunner::RunModal(SettingsDialogValues& values) {
    Win32SettingsDialog dialog(parts_);
    return RunSettingsDialog(dialog.Logic(), values, [&] {
        open_ = &dialog;
        const INT_PTR result = dialog.RunModal(owner_);
        open_ = nullptr;
        return static_cast<int>(result);
    });
}

void Win32SettingsDialogRunner::BringToForeground() {
    // open_ is set before the modal run creates the window, so the handle is tested as well.
    if (open_ != nullptr && open_->Handle() != nullptr) {
        SetForegroundWindow(open_->Handle());
    }
}

} // namespace nkmidi
