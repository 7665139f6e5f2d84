/*
 * Connects the shared settings logic to a Qt dialog: button commands, list selections and posted
 * messages go in, lamp changes and focus come back through the view. The runner keeps the parts
 * for its whole life but builds a new dialog for each modal run.
 */
#include "settings/qt/QtSettingsDialog.h"

#include "qt/CLed.h"
#include "res/ControlIds.h"
#include "settings/SettingsDialogRun.h"

#include <QApplication>

namespace nkmidi {

// The logic is declared before the message window, so it exists before a message can arrive and is
// destroyed only after the window is gone.
QtSettingsDialog::QtSettingsDialog(QWidget* owner, SettingsDialogParts parts)
    : TemplateDialog(SettingsDialogTemplate(), owner), logic_(*this, std::move(parts)),
      window_([this](unsigned message, nkmsg::WParam wParam, nkmsg::LParam lParam) {
          return static_cast<nkmsg::LResult>(logic_.OnMessage(message, wParam, lParam));
      }) {
    for (const int lamp : {IdcCtsLamp, IdcDcdLamp, IdcDsrLamp, IdcRiLamp}) {
        Attach<CLed>(lamp);
    }
}

void QtSettingsDialog::OnControlCommand(int control) {
    logic_.OnCommand(control);
}

void QtSettingsDialog::OnListSelection(int control) {
    logic_.OnSelectionChanged(control);
}

void QtSettingsDialog::Prepare() {
    logic_.OnInitDialog();
    // Runs after OnInitDialog, so a control that the logic has just disabled is passed over.
    for (QWidget* widget : Controls()) {
        if (widget->isEnabled() && widget->focusPolicy() != Qt::NoFocus) {
            widget->setFocus();
            break;
        }
    }
}

// Enter without a focused button, and any other accept: the OK button's command.
void QtSettingsDialog::accept() {
    logic_.OnCommand(IdcOk);
}

// Escape and the close box.
void QtSettingsDialog::reject() {
    logic_.OnCommand(IdcCancel);
}

void QtSettingsDialog::SetLamp(int control, LampColour colour, LampState state, LampShape shape) {
    if (auto* lamp = dynamic_cast<CLed*>(Control(control))) {
        lamp->SetLamp(colour, state, shape);
    }
}

bool QtSettingsDialog::IsShiftHeld() const {
    // Qt gives the modifiers as of the last event it handled, not the key's state at this instant.
    return (QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0;
}

// The parts refer to the prompt, so prompt_ must stay declared before parts_.
QtSettingsDialogRunner::QtSettingsDialogRunner(SettingsDialogHost& host,
                                               MidiDeviceSlotSource& devices, ComPortSource& ports,
                                               IniAccess& ini, MessageBoxService& messageBoxes)
    : prompt_(messageBoxes),
      parts_(ProgramSettingsDialogParts(host, devices, ports, ini, messageBoxes, prompt_)) {}

bool QtSettingsDialogRunner::RunModal(SettingsDialogValues& values) {
    QtSettingsDialog dialog(nullptr, parts_);
    return RunSettingsDialog(dialog.Logic(), values, [&] {
        dialog.Prepare();
        // The dialog lives on this function's stack. The pointer is set only while exec runs, so
        // BringToForeground does nothing before and after and never reaches a destroyed dialog.
        open_ = &dialog;
        const int result = dialog.exec();
        open_ = nullptr;
        return result;
    });
}

void QtSettingsDialogRunner::BringToForeground() {
    if (open_ != nullptr) {
        open_->raise();
        open_->activateWindow();
    }
}

} // namespace nkmidi
