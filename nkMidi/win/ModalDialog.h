// A modal dialog of the dialog manager, built from a dialog template in the program's
// resources, whose window procedure hands the dialog's events to virtual handlers. The views
// of the program's dialogs derive from it and pass the events on to their platform-free logic.
// A window that stays open beside the others (the monitor) is created modeless instead.
#pragma once

#include "base/DialogView.h"

#include <windows.h>

#include <string>
#include <string_view>

namespace nkmidi {

class ModalDialog : public virtual DialogView {
public:
    explicit ModalDialog(int templateId) : templateId_(templateId) {}
    virtual ~ModalDialog();
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;

    // Runs the dialog until it ends, with owner (which may be null) disabled meanwhile; the
    // owner's posted messages and timers are still dispatched. Gives the result passed to End,
    // or -1 when the dialog could not be created.
    INT_PTR RunModal(HWND owner);
    // Creates the dialog modeless, hidden until shown, with owner (which may be null); false
    // when it could not be created. It lives until DestroyModeless or the object's end.
    bool CreateModeless(HWND owner);
    void DestroyModeless();

    // The dialog's window while it runs, null otherwise.
    HWND Handle() const { return window_; }
    HWND Item(int control) const { return GetDlgItem(window_, control); }

    // The controls by number, for every dialog of the program. Texts are the controls' window
    // texts, in the system's code page; the focus moves as the dialog manager moves it (the
    // default button follows).
    std::string ControlText(int control) const override;
    void SetControlText(int control, std::string_view text) override;
    void SetTextLimit(int control, int limit) override;
    void FocusControl(int control) override;
    void SetCaption(std::string_view caption) override;
    void EndDialog(int result) override;
    bool IsChecked(int control) const override;
    void SetChecked(int control, bool checked) override;
    void EnableControl(int control, bool enabled) override;
    void ClearList(int control) override;
    void AddListEntry(int control, std::string_view text) override;
    int ListEntryCount(int control) const override;
    std::string ListEntryText(int control, int index) const override;
    int SelectedListEntry(int control) const override;
    void SelectListEntry(int control, int index) override;

protected:
    // WM_INITDIALOG: true lets the dialog manager put the focus on the first tab stop.
    virtual bool OnInitDialog() = 0;
    // A click on a push button or a check box, or IDOK and IDCANCEL from Enter, Escape and the
    // close box (WM_COMMAND with BN_CLICKED, as a command posted to the dialog has it too).
    virtual void OnControlCommand(int control) { (void)control; }
    // A choice in a drop-down list, or another selected row in a list box.
    virtual void OnListSelection(int control) { (void)control; }
    // Any other message. True when handled, with the dialog procedure's result in result.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result);

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // A push button whose caption is wider than the button shows the caption's start, cut at
    // the end, and the whole caption (as typed) as its tool tip, as a long profile name needs;
    // one that fits is centred again, as its template has it.
    void FitCaption(HWND button, std::string_view typed);

    int templateId_;
    HWND window_ = nullptr;
    bool modeless_ = false;
    // The tool tips of cut captions, made for the first one; it ends with the dialog's window.
    HWND captionTips_ = nullptr;
};

} // namespace nkmidi
