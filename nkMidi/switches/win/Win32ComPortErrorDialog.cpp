#include "switches/win/Win32ComPortErrorDialog.h"

#include "win/ModalOwner.h"

namespace nkmidi {

Win32ComPortErrorDialog::Win32ComPortErrorDialog(const std::string& portName)
    : ModalDialog(kComPortErrorDialogId), logic_(*this) {
    logic_.PortName = portName;
}

bool Win32ComPortErrorDialog::OnInitDialog() {
    return logic_.OnInitDialog();
}

// Enter clicks the focused or default button, Escape gives IDCANCEL; the dialog has no close
// box.
void Win32ComPortErrorDialog::ShowErrorIcon(int control) {
    SendDlgItemMessageA(Handle(), control, STM_SETICON,
                        reinterpret_cast<WPARAM>(LoadIconA(nullptr, IDI_ERROR)), 0);
}

ComPortErrorChoice Win32ComPortErrorPrompt::AskComPortError(const std::string& portName) {
    if (open_ != nullptr) {
        SetForegroundWindow(open_->Handle());
        return ComPortErrorAbandoned;
    }
    Win32ComPortErrorDialog dialog(portName);
    open_ = &dialog;
    const INT_PTR result = dialog.RunModal(ModalOwner(mainWindow_));
    open_ = nullptr;
    // A dialog that could not be shown leaves the port alone for this session.
    return result == ComPortErrorRetry || result == ComPortErrorDisablePermanently
               ? static_cast<ComPortErrorChoice>(result)
               : ComPortErrorDisableForSession;
}

} // namespace nkmidi
