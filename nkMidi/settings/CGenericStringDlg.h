// CGenericStringDlg: the logic of name prompt 139, which asks for one line of text under a
// caption and a prompt and gives it back with the blanks at both ends removed.
#pragma once

#include "base/DialogView.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace nkmidi {

class MessageBoxService;

inline constexpr int kGenericStringDialogId = 139;
inline constexpr std::size_t kNameMaxLength = 80;

class CGenericStringDlg {
public:
    CGenericStringDlg(DialogView& view, MessageBoxService& messageBoxes)
        : view_(view), messageBoxes_(messageBoxes) {}

    // A string id other than 0 takes the place of the text beside it.
    int CaptionId = 0;
    std::string CaptionText;
    int PromptId = 0;
    std::string PromptText;
    // The initial text before the dialog runs; the entered text, trimmed, after OK.
    std::string Value;

    // The name prompt's question: sets the caption, the prompt and the initial text, then run
    // shows the dialog modally and gives how it ended. The entered text after IdcOk, nothing
    // after IdcCancel.
    std::optional<std::string> Ask(int captionId, int promptId, const std::string& initialText,
                                   const std::function<int()>& run);

    void OnInitDialog();
    // OK button or Enter: a text over 80 characters is refused with the length message;
    // otherwise the trimmed text is kept and the dialog ends with OK.
    void OnOK();
    void OnCancel();

private:
    DialogView& view_;
    MessageBoxService& messageBoxes_;
};

} // namespace nkmidi
