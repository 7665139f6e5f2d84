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
    void OnControlCommand(int control) override { logic_.OnCommand(control); }

    void ShowErrorIcon(int control) override;

    CComPortErrorDlg logic_;
};

// Shows the dialog modal to the window that asks (the settings dialog during Apply, the main
// window at start-up and after the settings dialog's OK) and gives the user's choice. One
// dialog at a time: a request while it is open brings it to the front and is answered with
// ComPortErrorAbandoned, which changes nothing.
class Win32ComPortErrorPrompt final : public ComPortErrorPrompt {
public:
    // mainWindow: the program's main window, over which the asking window is looked for.
    explicit Win32ComPortErrorPrompt(HWND mainWindow) : mainWindow_(mainWindow) {}
    ComPortErrorChoice AskComPortError(const std::string& portName) override;

private:
    HWND mainWindow_;
    Win32ComPortErrorDialog* open_ = nullptr;
};

} // namespace nkmidi
