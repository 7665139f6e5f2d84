/*
 * Asks for one line of text. Ask stores the question and calls run, OnInitDialog puts the question
 * into the controls, and OnOK or OnCancel ends the dialog. Value carries the text both ways, so
 * Ask returns what OnOK left there.
 */
#include "settings/CGenericStringDlg.h"

#include "res/ControlIds.h"
#include "res/Strings.h"
#include "settings/DataExchange.h"

namespace nkmidi {

namespace {

std::string TextOf(int stringId, const std::string& text) {
    return stringId != 0 ? std::string(LoadString(stringId)) : text;
}

} // namespace

std::optional<std::string> CGenericStringDlg::Ask(int captionId, int promptId,
                                                  const std::string& initialText,
                                                  const std::function<int()>& run) {
    CaptionId = captionId;
    PromptId = promptId;
    Value = initialText;
    if (run() != IdcOk) {
        return std::nullopt;
    }
    return Value;
}

void CGenericStringDlg::OnInitDialog() {
    view_.SetControlText(IdcNameValue, Value);
    view_.SetTextLimit(IdcNameValue, static_cast<int>(kNameMaxLength));
    view_.SetCaption(TextOf(CaptionId, CaptionText));
    view_.SetControlText(IdcNamePrompt, TextOf(PromptId, PromptText));
}

void CGenericStringDlg::OnOK() {
    DataReader reader(view_, messageBoxes_);
    // The length counts before trimming, so 80 letters and a trailing blank are refused. A refusal
    // leaves the dialog open and Value unchanged.
    const auto text = reader.Text(IdcNameValue, kNameMaxLength);
    if (!text) {
        return;
    }
    Value = TrimBlanks(*text);
    view_.SetControlText(IdcNameValue, Value);
    view_.EndDialog(IdcOk);
}

void CGenericStringDlg::OnCancel() {
    view_.EndDialog(IdcCancel);
}

} // namespace nkmidi
