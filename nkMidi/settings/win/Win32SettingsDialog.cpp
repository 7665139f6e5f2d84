/*
 * Shows the settings dialog on Win32 and connects it to its logic. The dialog's window is its own
 * message target, so OnMessage picks the program's messages out of everything the window receives,
 * and OnCommand does the same for clicks and the port selection. The logic works the controls
 * through view functions that address them by number.
 */
#include "settings/win/Win32SettingsDialog.h"

#include "base/WindowMessages.h"
#include "res/ControlIds.h"

#include <vector>

namespace nkmidi {

Win32SettingsDialog::Win32SettingsDialog(SettingsDialogParts parts)
    : ModalDialog(kSettingsDialogId), logic_(*this, std::move(parts)) {}

bool Win32SettingsDialog::OnInitDialog() {
    // Relies on lamp controls numbered consecutively from IdcCtsLamp: index 2 takes control
    // IdcCtsLamp + 2. They are attached before the logic starts, as it may set lamps while
    // initialising.
    for (std::size_t line = 0; line < lamps_.size(); ++line) {
        lamps_[line].Attach(Item(IdcCtsLamp + static_cast<int>(line)));
    }
    logic_.OnInitDialog();
    return true; // the focus goes to the first tab stop
}

void Win32SettingsDialog::OnCommand(int control, int notification) {
    // Notification codes have a meaning only per kind of control: CBN_SELCHANGE and BN_PAINT are
    // both 1. The port list is therefore told apart by its number first.
    if (control == IdcComPort) {
        if (notification == CBN_SELCHANGE) {
            logic_.OnSelectionChanged(control);
        }
        return;
    }
    if (notification == BN_CLICKED) {
        logic_.OnCommand(control);
    }
}

bool Win32SettingsDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
    switch (message) {
    case MsgCommandTextChanged:
    case MsgSwitchLamp:
    case MsgDeviceListsChanged:
    case MsgValidateShownValues:
        result = logic_.OnMessage(message, wParam, lParam);
        return true;
    case WM_HELP:
        result = TRUE; // the help key does nothing
        return true;
    default:
        return false;
    }
}

bool Win32SettingsDialog::IsChecked(int control) const {
    // A box in the indeterminate state counts as not checked.
    return IsDlgButtonChecked(Handle(), control) == BST_CHECKED;
}

void Win32SettingsDialog::SetChecked(int control, bool checked) {
    CheckDlgButton(Handle(), control, checked ? BST_CHECKED : BST_UNCHECKED);
}

void Win32SettingsDialog::EnableControl(int control, bool enabled) {
    EnableWindow(Item(control), enabled ? TRUE : FALSE);
}

void Win32SettingsDialog::ClearList(int control) {
    SendDlgItemMessageA(Handle(), control, CB_RESETCONTENT, 0, 0);
}

void Win32SettingsDialog::AddListEntry(int control, std::string_view text) {
    const std::string entry(text);
    // CB_ADDSTRING appends only while the list lacks the CBS_SORT style; with it, entries would be
    // sorted and lose the order added.
    SendDlgItemMessageA(Handle(), control, CB_ADDSTRING, 0,
                        reinterpret_cast<LPARAM>(entry.c_str()));
}

int Win32SettingsDialog::ListEntryCount(int control) const {
    const LRESULT count = SendDlgItemMessageA(Handle(), control, CB_GETCOUNT, 0, 0);
    // CB_ERR is negative and becomes an empty list.
    return count > 0 ? static_cast<int>(count) : 0;
}

std::string Win32SettingsDialog::ListEntryText(int control, int index) const {
    const LRESULT length =
        SendDlgItemMessageA(Handle(), control, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    // An index outside the list gives CB_ERR.
    if (length < 0) {
        return {};
    }
    // The length leaves out the terminating null that CB_GETLBTEXT writes: "COM3" reports 4, needs
    // 5 characters here, and is cut back to 4 on return.
    std::vector<char> text(static_cast<std::size_t>(length) + 1);
    SendDlgItemMessageA(Handle(), control, CB_GETLBTEXT, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(text.data()));
    return std::string(text.data(), static_cast<std::size_t>(length));
}

int Win32SettingsDialog::SelectedListEntry(int control) const {
    const LRESULT index = SendDlgItemMessageA(Handle(), control, CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? -1 : static_cast<int>(index);
}

void Win32SettingsDialog::SelectListEntry(int control, int index) {
    // CB_SETCURSEL sends no CBN_SELCHANGE, so a selection made here does not come back as
    // OnSelectionChanged. An index of -1 clears the selection.
    SendDlgItemMessageA(Handle(), control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

void Win32SettingsDialog::SetLamp(int control, LampColour colour, LampState state,
                                  LampShape shape) {
    // Undoes the numbering of OnInitDialog; a control just below IdcCtsLamp gives -1 and is
    // ignored.
    const int line = control - IdcCtsLamp;
    if (line >= 0 && line < static_cast<int>(lamps_.size())) {
        lamps_[static_cast<std::size_t>(line)].SetLamp(colour, state, shape);
    }
}

void Win32SettingsDialog::PostToSelf(unsigned message) {
    // Posting only queues the message, so the logic handles it later from the message loop and not
    // inside this call.
    PostMessageA(Handle(), message, 0, 0);
}

bool Win32SettingsDialog::IsShiftHeld() const {
    // The high bit means held and makes the value negative. GetKeyState follows the messages taken
    // from the queue, so it fits the event being handled, unlike GetAsyncKeyState.
    return GetKeyState(VK_SHIFT) < 0;
}

} // namespace nkmidi
