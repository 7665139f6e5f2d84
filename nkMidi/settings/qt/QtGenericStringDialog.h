// Dialog 139 in Qt, the name prompt, built from its template, with its logic; and the NamePrompt of
// the profile operations that runs it.
#pragma once

#include "qt/DialogControls.h"
#include "qt/TemplateDialog.h"
#include "settings/CGenericStringDlg.h"
#include "settings/NamePrompt.h"

namespace nkmidi {

class QtGenericStringDialog final : public TemplateDialog {
public:
    QtGenericStringDialog(QWidget* owner, MessageBoxService& messageBoxes);

    CGenericStringDlg& Logic() { return logic_; }
    // Runs OnInitDialog; then show the dialog modally with exec(), which gives IdcOk or
    // IdcCancel.
    void Prepare();

    void accept() override;
    void reject() override;

private:
    void OnControlCommand(int control) override;

    CGenericStringDlg logic_;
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
