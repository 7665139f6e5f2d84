// Dialog 103 on Win32, the settings dialog, with its logic; and the runner through which the
// main window opens it.
#pragma once

#include "settings/CSettingsDlg.h"
#include "win/CLed.h"
#include "win/ModalDialog.h"

#include <array>

namespace nkmidi {

class Win32SettingsDialog final : public ModalDialog, private SettingsDialogView {
public:
    explicit Win32SettingsDialog(SettingsDialogParts parts);

    // The reference points into this object and must not be kept beyond it; the runner passes it
    // to RunSettingsDialog while the dialog is on its stack.
    CSettingsDlg& Logic() { return logic_; }

private:
    bool OnInitDialog() override;
    void OnControlCommand(int control) override { logic_.OnCommand(control); }
    void OnListSelection(int control) override { logic_.OnSelectionChanged(control); }
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

    void SetLamp(int control, LampColour colour, LampState state, LampShape shape) override;
    WindowHandle DialogWindow() const override { return ToWindowHandle(Handle()); }
    void PostToSelf(unsigned message) override;
    bool IsShiftHeld() const override;

    CSettingsDlg logic_;
    // CTS, DCD, DSR and RI: controls 1037 to 1040.
    std::array<CLed, 4> lamps_;
};

} // namespace nkmidi
