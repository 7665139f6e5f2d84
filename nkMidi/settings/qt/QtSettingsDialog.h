// Dialog 103 in Qt, the settings dialog, built from its template with lamps in place of the
// lamp controls, and its logic; and the runner through which the main window opens it.
#pragma once

#include "base/linux/MessageWindow.h"
#include "qt/TemplateDialog.h"
#include "settings/CSettingsDlg.h"
#include "settings/SettingsDialogRunner.h"
#include "settings/qt/QtGenericStringDialog.h"

namespace nkmidi {

class QtSettingsDialog final : public TemplateDialog, private SettingsDialogView {
public:
    QtSettingsDialog(QWidget* owner, SettingsDialogParts parts);

    CSettingsDlg& Logic() { return logic_; }
    // Runs OnInitDialog and puts the focus on the first control that takes it; then show the
    // dialog modally with exec(), which gives IdcOk or IdcCancel.
    void Prepare();
    void accept() override;
    void reject() override;

private:
    void OnControlCommand(int control) override;
    void OnListSelection(int control) override;

    void SetLamp(int control, LampColour colour, LampState state, LampShape shape) override;
    WindowHandle DialogWindow() const override { return window_.Handle(); }
    void PostToSelf(unsigned message) override { window_.Post(message); }
    bool IsShiftHeld() const override;

    CSettingsDlg logic_;
    MessageWindow window_;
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
