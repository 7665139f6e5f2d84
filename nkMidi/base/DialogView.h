// What the logic of a dialog needs of the platform's dialog: its controls by number (texts,
// check boxes, enabling, drop-down lists), the focus, the caption and the end of the modal run.
// Each toolkit implements it once, for every dialog built from a template (qt/TemplateDialog,
// win/ModalDialog); a dialog's own view adds only what is its own (lamps, icons, its message
// target). It is a virtual base, so that a dialog's own view interface can extend it while the
// toolkit's dialog class implements it.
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
    virtual void SetCaption(std::string_view caption) = 0;
    // Ends the modal run with the result (IdcOk or IdcCancel).
    virtual void EndDialog(int result) = 0;

    virtual bool IsChecked(int control) const = 0;
    virtual void SetChecked(int control, bool checked) = 0;
    virtual void EnableControl(int control, bool enabled) = 0;

    // A drop-down list: entries in the order added, at most one selected (-1 for none).
    virtual void ClearList(int control) = 0;
    virtual void AddListEntry(int control, std::string_view text) = 0;
    virtual int ListEntryCount(int control) const = 0;
    virtual std::string ListEntryText(int control, int index) const = 0;
    virtual int SelectedListEntry(int control) const = 0;
    virtual void SelectListEntry(int control, int index) = 0;
};

} // namespace nkmidi
