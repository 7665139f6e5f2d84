// Dialog 139 in Qt, the name prompt, with its logic; and the NamePrompt of the profile
// operations that runs it.
#pragma once

#include "qt/DialogControls.h"
#include "settings/CGenericStringDlg.h"
#include "settings/NamePrompt.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace nkmidi {

class QtGenericStringDialog final : public QDialog, private GenericStringDialogView {
public:
    QtGenericStringDialog(QWidget* owner, MessageBoxService& messageBoxes);

    CGenericStringDlg& Logic() { return logic_; }
    // Runs OnInitDialog; then show the dialog modally with exec(), which gives IdcOk or
    // IdcCancel.
    void Prepare();
    // The widget of a control number, for the tests.
    QWidget* Control(int control);

    void accept() override;
    void reject() override;

private:
    std::string ControlText(int control) const override;
    void SetControlText(int control, std::string_view text) override;
    void SetTextLimit(int control, int limit) override;
    void FocusControl(int control) override;
    void EndDialog(int result) override;
    void SetCaption(std::string_view caption) override;

    CGenericStringDlg logic_;
    QLabel prompt_;
    EditBox value_;
    QPushButton ok_;
    QPushButton cancel_;
};

class QtNamePrompt final : public NamePrompt {
public:
    explicit QtNamePrompt(MessageBoxService& messageBoxes) : messageBoxes_(messageBoxes) {}

    std::optional<std::string> Ask(int captionId, int promptId,
                                   const std::string& initialText) override;

private:
    MessageBoxService& messageBoxes_;
};

} // namespace nkmidi
