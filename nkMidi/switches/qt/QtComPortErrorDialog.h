// The Qt view of dialog 138, the COM port opening error dialog, built from its template, with
// its logic.
#pragma once

#include "qt/TemplateDialog.h"
#include "switches/CComPortErrorDlg.h"

#include <functional>
#include <string>

namespace nkmidi {

class QtComPortErrorDialog final : public TemplateDialog, private ComPortErrorDialogView {
public:
    // parent: the window the dialog is modal to; none for a dialog of its own.
    explicit QtComPortErrorDialog(QWidget* parent = nullptr);

    // Initialises the dialog for the port; show it modally with exec(), which gives the
    // ComPortErrorChoice.
    void Prepare(const std::string& portName);
    // Lines below the explanation that say why the port would not open and what the user can
    // do about it (on Linux: the device path, and the program that holds it, the group to join
    // or the lack of modem-status lines); the dialog grows by their height and the buttons move
    // down with it. Nothing is added for an empty hint.
    void ShowHint(const std::string& hint);

    void reject() override;

private:
    void OnControlCommand(int control) override;
    void ShowErrorIcon(int control) override;

    CComPortErrorDlg logic_;
};

// Shows the dialog modal to the dialog that asks (the settings dialog during Apply), and gives
// the user's choice. One dialog at a time: a request while it is open brings it to the front
// and is answered with ComPortErrorAbandoned, which changes nothing.
class QtComPortErrorPrompt final : public ComPortErrorPrompt {
public:
    // hint gives the line that ShowHint adds when the dialog opens, or an empty text.
    explicit QtComPortErrorPrompt(std::function<std::string()> hint = {})
        : hint_(std::move(hint)) {}
    ComPortErrorChoice AskComPortError(const std::string& portName) override;

private:
    std::function<std::string()> hint_;
    QtComPortErrorDialog* open_ = nullptr;
};

} // namespace nkmidi
