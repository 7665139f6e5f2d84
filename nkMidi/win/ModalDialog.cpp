/*
 * Connects a dialog template's window to a C++ object, for modal and modeless use. Both ways of
 * opening pass the object as the creation parameter; the dialog procedure stores it as a window
 * property at WM_INITDIALOG and from then on turns messages into calls of the virtual handlers.
 * The control methods work through window_, which is set just before OnInitDialog, so they are of
 * use only from then until the window is gone.
 */
#include "win/ModalDialog.h"

#include "base/LiteralAmpersands.h"
#include "win/DialogPlacement.h"

#include <commctrl.h>

#include <vector>

namespace nkmidi {

namespace {

constexpr char kDialogProperty[] = "nkMidi.ModalDialog";

bool IsEditBox(HWND item) {
    char name[16];
    return GetClassNameA(item, name, sizeof name) > 0 && lstrcmpiA(name, "Edit") == 0;
}

// Check boxes, radio buttons and group boxes share the class "Button", so the style has to tell
// them apart. The type is a number in the low bits, not a set of flags, and is compared whole
// after masking.
bool IsPushButton(HWND item) {
    char name[16];
    if (GetClassNameA(item, name, sizeof name) == 0 || lstrcmpiA(name, "Button") != 0) {
        return false;
    }
    const LONG_PTR kind = GetWindowLongPtrA(item, GWL_STYLE) & BS_TYPEMASK;
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

// Whether the button's window text, drawn in its font, is wider than the room inside its frame.
bool CaptionIsCut(HWND button) {
    std::vector<char> text(static_cast<std::size_t>(GetWindowTextLengthA(button)) + 1);
    GetWindowTextA(button, text.data(), static_cast<int>(text.size()));
    const HDC dc = GetDC(button);
    // A fresh context holds the system font, which would give the wrong width.
    const HGDIOBJ before =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(button, WM_GETFONT, 0, 0)));
    RECT needed{};
    // Prefix handling stays on, so an ampersand that marks a shortcut takes no width, just as when
    // the button draws its caption.
    DrawTextA(dc, text.data(), -1, &needed, DT_CALCRECT | DT_SINGLELINE);
    SelectObject(dc, before);
    ReleaseDC(button, dc);
    RECT client{};
    GetClientRect(button, &client);
    // The frame, and the margin the button keeps between it and the text.
    const int room = client.right - 4 * GetSystemMetrics(SM_CXEDGE);
    // With an edge of 2 pixels, a client area 75 wide leaves 75 - 8 = 67: a caption of 67 fits,
    // one of 68 is cut.
    return needed.right > room;
}

} // namespace

// Blocks until EndDialog is called and returns the value given there, or the system's failure
// value if the dialog could not be created. window_ is cleared here because WM_NCDESTROY clears it
// only for a modeless dialog.
INT_PTR ModalDialog::RunModal(HWND owner) {
    const INT_PTR result =
        DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId_), owner,
                        &ModalDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    window_ = nullptr;
    return result;
}

bool ModalDialog::CreateModeless(HWND owner) {
    const HWND window =
        CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(templateId_), owner,
                           &ModalDialog::DialogProc, reinterpret_cast<LPARAM>(this));
    if (window == nullptr) {
        return false;
    }
    // Set only after creation, so modeless_ is still false while OnInitDialog runs.
    modeless_ = true;
    return true;
}

void ModalDialog::DestroyModeless() {
    // A modal window is not destroyed here; it has to end through EndDialog.
    if (modeless_ && window_ != nullptr) {
        DestroyWindow(window_);
    }
    window_ = nullptr;
    modeless_ = false;
}

// The window property holds a plain pointer to this object, so a modeless window must not outlive
// it. The derived part is already gone here: messages sent during this destruction reach only this
// class's own OnMessage.
ModalDialog::~ModalDialog() {
    DestroyModeless();
}

std::string ModalDialog::ControlText(int control) const {
    const HWND item = Item(control);
    if (item == nullptr) {
        return {};
    }
    std::vector<char> text(static_cast<std::size_t>(GetWindowTextLengthA(item)) + 1);
    // The reported length may be larger than the real one, so the count actually copied decides
    // where the text ends.
    const int length = GetWindowTextA(item, text.data(), static_cast<int>(text.size()));
    const std::string_view shown(text.data(), static_cast<std::size_t>(length > 0 ? length : 0));
    return IsEditBox(item) ? std::string(shown) : WithoutLiteralAmpersands(shown);
}

// Buttons and static texts show the text as typed; an edit box holds it as it is.
void ModalDialog::SetControlText(int control, std::string_view text) {
    const HWND item = Item(control);
    const std::string shown =
        item != nullptr && IsEditBox(item) ? std::string(text) : WithLiteralAmpersands(text);
    SetDlgItemTextA(window_, control, shown.c_str());
    if (item != nullptr && IsPushButton(item)) {
        FitCaption(item, text);
    }
}

// A centred caption that is too wide loses both ends, so a cut one is aligned left to show its
// beginning, and a tooltip gives the whole text. The alignment itself records the state, so no
// list of cut buttons is kept.
void ModalDialog::FitCaption(HWND button, std::string_view typed) {
    // No push button of the templates is aligned left: one that is has a cut caption.
    const bool cut = CaptionIsCut(button);
    const LONG_PTR style = GetWindowLongPtrA(button, GWL_STYLE);
    const bool wasCut = (style & BS_CENTER) == BS_LEFT;
    if (cut != wasCut) {
        // BS_CENTER is both alignment bits together. Clearing them returns a push button to its
        // default, which is centred.
        const LONG_PTR centred = style & ~LONG_PTR{BS_CENTER};
        SetWindowLongPtrA(button, GWL_STYLE, cut ? centred | BS_LEFT : centred);
        InvalidateRect(button, nullptr, TRUE);
    }
    // One tooltip window serves all buttons of the dialog and is created at the first cut caption.
    if (captionTips_ == nullptr && cut) {
        const INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES};
        InitCommonControlsEx(&classes);
        captionTips_ = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                                       WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_,
                                       nullptr, GetModuleHandleA(nullptr), nullptr);
    }
    if (captionTips_ == nullptr) {
        return;
    }
    // The tool structure needs writable, zero-terminated text, which a string_view does not
    // promise.
    std::string tip(typed);
    TOOLINFOA tool{};
    // The shorter structure size is also accepted by common controls before version 6, which
    // refuse the longer one.
    tool.cbSize = TTTOOLINFOA_V1_SIZE;
    // The tool is the whole button, named by its handle, and the tooltip watches the button's
    // mouse messages itself, so nothing has to relay them.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_;
    tool.uId = reinterpret_cast<UINT_PTR>(button);
    tool.lpszText = tip.data();
    // Removing first lets a repeated call replace the text instead of adding a second tool, and
    // drops the tip of a caption that now fits.
    SendMessageA(captionTips_, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    if (cut) {
        SendMessageA(captionTips_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
}

void ModalDialog::SetTextLimit(int control, int limit) {
    SendDlgItemMessageA(window_, control, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
}

void ModalDialog::FocusControl(int control) {
    const HWND item = Item(control);
    if (item == nullptr) {
        return;
    }
    // Unlike SetFocus, this message also moves the default button's border.
    SendMessageA(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item), TRUE);
    // Controls that support a selection, such as edit boxes, get their whole text selected, so
    // typing replaces it.
    if ((SendMessageA(item, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0) {
        SendMessageA(item, EM_SETSEL, 0, -1);
        SendMessageA(item, EM_SCROLLCARET, 0, 0);
    }
}

void ModalDialog::SetCaption(std::string_view caption) {
    SetWindowTextA(window_, std::string(caption).c_str());
}

void ModalDialog::EndDialog(int result) {
    ::EndDialog(window_, result);
}

bool ModalDialog::IsChecked(int control) const {
    // The third state of a three-state box counts as not checked.
    return IsDlgButtonChecked(window_, control) == BST_CHECKED;
}

void ModalDialog::SetChecked(int control, bool checked) {
    CheckDlgButton(window_, control, checked ? BST_CHECKED : BST_UNCHECKED);
}

void ModalDialog::EnableControl(int control, bool enabled) {
    EnableWindow(Item(control), enabled ? TRUE : FALSE);
}

// This and the list methods below send combo box messages; a list box has other message numbers
// and would not respond properly.
void ModalDialog::ClearList(int control) {
    SendDlgItemMessageA(window_, control, CB_RESETCONTENT, 0, 0);
}

void ModalDialog::AddListEntry(int control, std::string_view text) {
    const std::string entry(text);
    SendDlgItemMessageA(window_, control, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
}

int ModalDialog::ListEntryCount(int control) const {
    const LRESULT count = SendDlgItemMessageA(window_, control, CB_GETCOUNT, 0, 0);
    return count > 0 ? static_cast<int>(count) : 0;
}

std::string ModalDialog::ListEntryText(int control, int index) const {
    const LRESULT length =
        SendDlgItemMessageA(window_, control, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    // CB_ERR is negative and comes back for an index outside the list.
    if (length < 0) {
        return {};
    }
    std::vector<char> text(static_cast<std::size_t>(length) + 1);
    SendDlgItemMessageA(window_, control, CB_GETLBTEXT, static_cast<WPARAM>(index),
                        reinterpret_cast<LPARAM>(text.data()));
    return std::string(text.data(), static_cast<std::size_t>(length));
}

int ModalDialog::SelectedListEntry(int control) const {
    const LRESULT index = SendDlgItemMessageA(window_, control, CB_GETCURSEL, 0, 0);
    return index == CB_ERR ? -1 : static_cast<int>(index);
}

// An index of -1, which SelectedListEntry gives for no selection, clears the selection.
void ModalDialog::SelectListEntry(int control, int index) {
    SendDlgItemMessageA(window_, control, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

bool ModalDialog::OnMessage(UINT, WPARAM, LPARAM, INT_PTR&) {
    return false;
}

INT_PTR CALLBACK ModalDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Messages that arrive before WM_INITDIALOG find no property and are left to the default
    // handling.
    auto* dialog = static_cast<ModalDialog*>(GetPropA(window, kDialogProperty));
    if (message == WM_INITDIALOG) {
        dialog = reinterpret_cast<ModalDialog*>(lParam);
        SetPropA(window, kDialogProperty, dialog);
        dialog->window_ = window;
        PlaceDialog(window);
        // TRUE lets the system set the first focus; FALSE means that OnInitDialog has already
        // placed it.
        return dialog->OnInitDialog() ? TRUE : FALSE;
    }
    if (dialog == nullptr) {
        return FALSE;
    }
    if (message == WM_NCDESTROY) {
        RemovePropA(window, kDialogProperty);
        dialog->captionTips_ = nullptr; // an owned window, gone with the dialog
        if (dialog->modeless_) {
            dialog->window_ = nullptr;
            dialog->modeless_ = false;
        }
        return FALSE;
    }
    if (message == WM_COMMAND) {
        const int control = LOWORD(wParam);
        // Enter and Escape also arrive here, as IDOK and IDCANCEL with a zero high word, which
        // equals BN_CLICKED. WM_COMMAND is never passed on to OnMessage.
        switch (HIWORD(wParam)) {
        case BN_CLICKED:
            dialog->OnControlCommand(control);
            break;
        case CBN_SELCHANGE: // also LBN_SELCHANGE, the same number
            dialog->OnListSelection(control);
            break;
        default:
            break;
        }
        return TRUE;
    }
    INT_PTR result = 0;
    if (!dialog->OnMessage(message, wParam, lParam, result)) {
        return FALSE;
    }
    // The colour requests take their brush as the procedure's own result.
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        return result;
    }
    // For other messages the return value only says that the message was handled; the answer for
    // the sender has to be stored in the window.
    SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
    return TRUE;
}

} // namespace nkmidi
