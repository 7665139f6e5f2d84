// Dialog 103 in Qt, the settings dialog, with its logic; and the runner through which the main
// window opens it.
#pragma once

#include "base/linux/MessageWindow.h"
#include "settings/CSettingsDlg.h"
#include "settings/SettingsDialogRunner.h"
#include "settings/qt/QtGenericStringDialog.h"

#include <QDialog>

#include <map>

namespace nkmidi {

class QtSettingsDialog final : public QDialog, private SettingsDialogView {
public:
    QtSettingsDialog(QWidget* owner, SettingsDialogParts parts);

    CSettingsDlg& Logic() { return logic_; }
    // Runs OnInitDialog and puts the focus on the first control that takes it; then show the
    // dialog modally with exec(), which gives IdcOk or IdcCancel.
    void Prepare();
    // The widget of a control number, for the tests.
    QWidget* Control(int control) const;

    void accept() override;
    void reject() override;

    // One control of the dialog template.
    struct ControlTemplate;

private:
    void AddControl(const ControlTemplate& control);

    std::string ControlText(int control) const override;
    void SetControlText(int control, std::string_view text) override;
    void SetTextLimit(int control, int limit) override;
    void FocusControl(int control) override;
    void EndDialog(int result) override;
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
    WindowHandle DialogWindow() const override { return window_.Handle(); }
    void PostToSelf(unsigned message) override { window_.Post(message); }
    bool IsShiftHeld() const override;

    CSettingsDlg logic_;
    MessageWindow window_;
    std::map<int, QWidget*> controls_;
};

// Opens the settings dialog for the main window. The references must outlive the runner.
class QtSettingsDialogRunner final : public SettingsDialogRunner {
public:
    QtSettingsDialogRunner(SettingsDialogHost& host, MidiDeviceSlotSource& devices,
                           ComPortSource& ports, IniAccess& ini, MessageBoxService& messageBoxes);

    bool RunModal(SettingsDialogValues& values) override;
    void BringToForeground() override;

private:
    QtNamePrompt prompt_;
    SettingsDialogParts parts_;
    QtSettingsDialog* open_ = nullptr;
};

} // namespace nkmidi
