// Dialog 139 on Win32, the name prompt, with its logic; and the NamePrompt of the profile
// operations that runs it.
#pragma once

#include "settings/CGenericStringDlg.h"
#include "settings/NamePrompt.h"
#include "win/ModalDialog.h"

namespace nkmidi {

class Win32GenericStringDialog final : public ModalDialog {
public:
    explicit Win32GenericStringDialog(MessageBoxService& messageBoxes);

    CGenericStringDlg& Logic() { return logic_; }

private:
    bool OnInitDialog() override;
    void OnControlCommand(int control) override;

    CGenericStringDlg logic_;
};

// Asks with the name prompt, owned by the active window (the settings dialog).
class Win32NamePrompt final : public NamePrompt {
public:
    explicit Win32NamePrompt(MessageBoxService& messageBoxes) : messageBoxes_(messageBoxes) {}

    std::optional<std::string> Ask(int captionId, int promptId,
                                   const std::string& initialText) override;

private:
    MessageBoxService& messageBoxes_;
};

} // namespace nkmidi
