// What the logic of a dialog needs of the platform's dialog: its controls by number, the focus
// and the end of the modal run. The settings dialog and the name prompt extend it.
#pragma once

#include <string>
#include <string_view>

namespace nkmidi {

class DialogView {
public:
    virtual ~DialogView() = default;

    virtual std::string ControlText(int control) const = 0;
    // An edit box with the upper-case style shows the text in capitals, as the platform's
    // edit control converts every text put into it.
    virtual void SetControlText(int control, std::string_view text) = 0;
    // Typing stops at the limit; a longer text put in by SetControlText stays whole.
    virtual void SetTextLimit(int control, int limit) = 0;
    // Moves the keyboard focus to the control; an edit box gets its whole text selected and
    // scrolled into view.
    virtual void FocusControl(int control) = 0;
    // Ends the modal run with the result (IdcOk or IdcCancel).
    virtual void EndDialog(int result) = 0;
};

} // namespace nkmidi
