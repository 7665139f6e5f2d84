/*
 * Shows the name prompt as a Win32 modal dialog and passes OK and Cancel to the shared logic. Each
 * Ask uses a new dialog, whose result the logic turns into the answer.
 */
#include "settings/win/Win32GenericStringDialog.h"

#include "res/ControlIds.h"

namespace nkmidi {

Win32GenericStringDialog::Win32GenericStringDialog(MessageBoxService& messageBoxes)
    : ModalDialog(kGenericStringDialogId), logic_(*this, messageBoxes) {}

bool Win32GenericStringDialog::OnInitDialog() {
    logic_.OnInitDialog();
    return true; // the focus goes to the edit box, the first tab stop
}

void Win32GenericStringDialog::OnControlCommand(int control) {
    if (control == IdcOk) {
        logic_.OnOK();
    } else if (control == IdcCancel) {
        logic_.OnCancel();
    }
}

std::optional<std::string> Win32NamePrompt::Ask(int captionId, int promptId,
                                                const std::string& initialText) {
    Win32GenericStringDialog dialog(messageBoxes_);
    // The dialog is created only inside the callback, so OnInitDialog runs after the logic has
    // received its strings.
    return dialog.Logic().Ask(captionId, promptId, initialText,
                              [&] { return static_cast<int>(dialog.RunModal(GetActiveWindow())); });
}

} // namespace nkmidi
