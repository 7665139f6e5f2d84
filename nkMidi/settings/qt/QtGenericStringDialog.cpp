/*
 * Shows the name prompt as a Qt dialog and passes its buttons, Enter, Escape and close box to the
 * shared logic. Each Ask builds a new dialog over the active window and hands the logic a callback
 * that shows it.
 */
#include "settings/qt/QtGenericStringDialog.h"

#include "res/ControlIds.h"

#include <QApplication>

namespace nkmidi {

QtGenericStringDialog::QtGenericStringDialog(QWidget* owner, MessageBoxService& messageBoxes)
    : TemplateDialog(NamePromptDialogTemplate(), owner), logic_(*this, messageBoxes) {}

void QtGenericStringDialog::Prepare() {
    logic_.OnInitDialog();
    FocusControl(IdcNameValue);
}

void QtGenericStringDialog::OnControlCommand(int control) {
    if (control == IdcOk) {
        logic_.OnOK();
    } else if (control == IdcCancel) {
        logic_.OnCancel();
    }
}

void QtGenericStringDialog::accept() {
    logic_.OnOK();
}

// Escape and the close box.
void QtGenericStringDialog::reject() {
    logic_.OnCancel();
}

std::optional<std::string> QtNamePrompt::Ask(int captionId, int promptId,
                                             const std::string& initialText) {
    QtGenericStringDialog dialog(QApplication::activeWindow(), messageBoxes_);
    // Prepare runs inside the callback, so the logic has the caption, prompt and initial text
    // before OnInitDialog needs them.
    return dialog.Logic().Ask(captionId, promptId, initialText, [&] {
        dialog.Prepare();
        return dialog.exec();
    });
}

} // namespace nkmidi
