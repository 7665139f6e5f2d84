// Dialog 103 on Win32, the settings dialog, with its logic; and the runner through which the
// main window opens it.
#pragma once

#include "settings/CSettingsDlg.h"
#include "win/CLed.h"
#include "win/ModalDialog.h"

#include <array>

namespace nkmidi {

// Joins the two sides of the dialog in one object: a ModalDialog whose overrides receive the Win32
// events, and the SettingsDialogView through which controls are read and changed by number. The
// view base is private, so outside code cannot use the object as a view and reaches the logic
// through Logic() instead. The logic is a member, so it lives exactly as long as the dialog.
class Win32SettingsDialog final : public ModalDialog, private SettingsDialogView {
public:
    explicit Win32SettingsDialog(SettingsDialogParts parts);

    // The reference points into this object and must not be kept beyond it; the runner passes it
    // to RunSettingsDialog while the dialog is on its stack.
    CSettingsDlg& Logic() { return logic_; }

private:
    bool OnInitDialog() override;
    void OnCommand(int control, int notification) override;
    bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

    std::string ControlText(int control) const override { return ItemText(control); }
    void SetControlText(int control, std::string_view text) override { SetItemText(control, text); }
    void SetTextLimit(int control, int limit) override { LimitText(control, limit); }
    void FocusControl(int control) override { FocusItem(control); }
    void EndDialog(int result) override { End(result); }
    bool IsChecked(int control) const override;
    void SetChecked(int control, bool checked) override;
    void EnableControl(int control, bool enabled) override;
    void ClearList(int control) override;
    void AddListEntry(int control, std::string_view text) override;
    int ListEntryCount(int control) const override;
    std::string ListEntryText(int control, int index) const override;
    int SelectedListEntry(int control) const override;
    void SelectListEntry(int control, int index) override;
    void SetLamp(int control, LampColour colour, LampState state, LampShape shape) override;
    WindowHandle DialogWindow() const override { return ToWindowHandle(Handle()); }
    void PostToSelf(unsigned message) override;
    bool IsShiftHeld() const override;

    CSettingsDlg logic_;
    // CTS, DCD, DSR and RI: controls 1037 to 1040.
    std::array<CLed, 4> lamps_;
};

} // namespace nkmidi
