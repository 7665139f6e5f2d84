#include "win/ModalDialog.h"

#include <vector>

namespace nkmidi {

namespace {

constexpr char kDialogProperty[] = "nkMidi.ModalDialog";

} // namespace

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
    modeless_ = true;
    return true;
}

void ModalDialog::DestroyModeless() {
    if (modeless_ && window_ != nullptr) {
        DestroyWindow(window_);
    }
    window_ = nullptr;
    modeless_ = false;
}

ModalDialog::~ModalDialog() {
    DestroyModeless();
}

std::string ModalDialog::ItemText(int control) const {
    const HWND item = Item(control);
    if (item == nullptr) {
        return {};
    }
    std::vector<char> text(static_cast<std::size_t>(GetWindowTextLengthA(item)) + 1);
    const int length = GetWindowTextA(item, text.data(), static_cast<int>(text.size()));
    return std::string(text.data(), static_cast<std::size_t>(length > 0 ? length : 0));
}

void ModalDialog::SetItemText(int control, std::string_view text) {
    SetDlgItemTextA(window_, control, std::string(text).c_str());
}

void ModalDialog::LimitText(int control, int limit) {
    SendDlgItemMessageA(window_, control, EM_LIMITTEXT, static_cast<WPARAM>(limit), 0);
}

void ModalDialog::FocusItem(int control) {
    const HWND item = Item(control);
    if (item == nullptr) {
        return;
    }
    SendMessageA(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item), TRUE);
    if ((SendMessageA(item, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0) {
        SendMessageA(item, EM_SETSEL, 0, -1);
        SendMessageA(item, EM_SCROLLCARET, 0, 0);
    }
}

void ModalDialog::End(int result) {
    EndDialog(window_, result);
}

bool ModalDialog::OnMessage(UINT, WPARAM, LPARAM, INT_PTR&) {
    return false;
}

INT_PTR CALLBACK ModalDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* dialog = static_cast<ModalDialog*>(GetPropA(window, kDialogProperty));
    if (message == WM_INITDIALOG) {
        dialog = reinterpret_cast<ModalDialog*>(lParam);
        SetPropA(window, kDialogProperty, dialog);
        dialog->window_ = window;
        return dialog->OnInitDialog() ? TRUE : FALSE;
    }
    if (dialog == nullptr) {
        return FALSE;
    }
    if (message == WM_NCDESTROY) {
        RemovePropA(window, kDialogProperty);
        if (dialog->modeless_) {
            dialog->window_ = nullptr;
            dialog->modeless_ = false;
        }
        return FALSE;
    }
    if (message == WM_COMMAND) {
        dialog->OnCommand(LOWORD(wParam), HIWORD(wParam));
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
    SetWindowLongPtrA(window, DWLP_MSGRESULT, result);
    return TRUE;
}

} // namespace nkmidi
