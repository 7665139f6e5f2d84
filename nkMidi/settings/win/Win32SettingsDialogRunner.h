// The runner through which the main window opens the settings dialog on Win32.
#pragma once

#include "settings/SettingsDialogRunner.h"
#include "settings/win/Win32GenericStringDialog.h"
#include "settings/win/Win32SettingsDialog.h"

namespace nkmidi {

// Opens the settings dialog for the main window, which owns it. The references must outlive
// the runner.
class Win32SettingsDialogRunner final : public SettingsDialogRunner {
public:
    Win32SettingsDialogRunner(HWND owner, SettingsDialogHost& host, MidiDeviceSlotSource& devices,
                              ComPortSource& ports, IniAccess& ini,
                              MessageBoxService& messageBoxes);

    bool RunModal(SettingsDialogValues& values) override;
    void BringToForeground() override;

private:
    HWND owner_;
    Win32NamePrompt prompt_;
    SettingsDialogParts parts_;
    Win32SettingsDialog* open_ = nullptr;
};

} // namespace nkmidi
