// The Qt view of dialog 138, the COM port opening error dialog, with its logic.
#pragma once

#include "switches/CComPortErrorDlg.h"

#include <QDialog>

#include <map>
#include <string>

class QLabel;
class QPushButton;

namespace nkmidi {

class QtComPortErrorDialog final : public QDialog, private ComPortErrorDialogView {
public:
    QtComPortErrorDialog();

    // Initialises the dialog for the port; show it modally with exec(), which gives the
    // ComPortErrorChoice.
    void Prepare(const std::string& portName);
    // The widget of a control number, for the tests.
    QWidget* Control(int control) const;

    void reject() override;

private:
    void ShowErrorIcon(int control) override;
    void SetControlText(int control, std::string_view text) override;
    void EndDialog(int result) override;

    QPushButton* AddButton(int control, std::string_view text, int x);

    CComPortErrorDlg logic_;
    std::map<int, QWidget*> controls_;
};

class QtComPortErrorPrompt final : public ComPortErrorPrompt {
public:
    ComPortErrorChoice AskComPortError(const std::string& portName) override;
};

} // namespace nkmidi
