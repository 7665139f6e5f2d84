// Dialog 138 on Win32, the COM port opening error dialog, with its logic; and the prompt
// through which StartComSwitches asks.
#pragma once

#include "switches/CComPortErrorDlg.h"
#include "win/ModalDialog.h"

namespace nkmidi {

class Win32ComPortErrorDialog final : public ModalDialog, private ComPortErrorDialogView {
public:
    explicit Win32ComPortErrorDialog(const std::string& portName);

private:
    bool OnInitDialog() override;
    void OnCommand(int control, int notification) override;

    void ShowErrorIcon(int control) override;
    void SetControlText(int control, std::string_view text) override { SetItemText(control, text); }
    void EndDialog(int result) override { End(result); }

    CComPortErrorDlg logic_;
};

// Shows the dialog with no owner window and gives the user's choice.
class Win32ComPortErrorPrompt final : public ComPortErrorPrompt {
public:
    ComPortErrorChoice AskComPortError(const std::string& portName) override;
};

} // namespace nkmidi
