#include "app/win/Win32MainWindowDialog.h"

#include "app/win/SetupEndRequest.h"
#include "base/WindowMessages.h"
#include "win/DialogPlacement.h"
#include "win/ModalOwner.h"

#include <cstring>
#include <vector>

namespace nkmidi {

namespace {

constexpr WORD kMainWindowDialog = 102;

// The template of dialog 102 without WS_VISIBLE, so that the window stays hidden through the
// hub's initialisation (the settings dialog of a first start opens before it is shown).
std::vector<BYTE> HiddenTemplate(HINSTANCE instance) {
    const HRSRC resource = FindResourceA(instance, MAKEINTRESOURCEA(kMainWindowDialog),
                                         MAKEINTRESOURCEA(5) /* RT_DIALOG */);
    if (resource == nullptr) {
        return {};
    }
    const HGLOBAL loaded = LoadResource(instance, resource);
    const auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
    const DWORD size = SizeofResource(instance, resource);
    if (bytes == nullptr || size < sizeof(DLGTEMPLATE)) {
        return {};
    }
    std::vector<BYTE> copy(bytes, bytes + size);
    // An extended template begins with its version 1 and the signature 0xFFFF, and holds its
    // style after the help id and the extended style; a plain one begins with its style.
    const bool extended = reinterpret_cast<const WORD*>(copy.data())[1] == 0xFFFF;
    const std::size_t styleOffset = extended ? 12 : 0;
    DWORD style;
    std::memcpy(&style, copy.data() + styleOffset, sizeof style);
    style &= ~static_cast<DWORD>(WS_VISIBLE);
    std::memcpy(copy.data() + styleOffset, &style, sizeof style);
    return copy;
}

HICON LoadProgramIcon(HINSTANCE instance, int width, int height) {
    return static_cast<HICON>(
        LoadImageA(instance, MAKEINTRESOURCEA(IconProgram), IMAGE_ICON, width, height, 0));
}

} // namespace

Win32MainWindowDialog::Win32MainWindowDialog(HINSTANCE instance)
    : setupEndRequest_(RegisterWindowMessageA(kSetupEndRequestName)) {
    const std::vector<BYTE> dialog = HiddenTemplate(instance);
    if (dialog.empty()) {
        return;
    }
    window_ = CreateDialogIndirectParamA(instance, reinterpret_cast<LPCDLGTEMPLATEA>(dialog.data()),
                                         nullptr, &DialogProc, reinterpret_cast<LPARAM>(this));
    if (window_ == nullptr) {
        return;
    }
    // The About window opens in the middle of the work area; it has a taskbar button anyway.
    PlaceDialog(window_);
    // The program icon as the window's big and small icon.
    bigIcon_ = LoadProgramIcon(instance, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON));
    smallIcon_ =
        LoadProgramIcon(instance, GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON));
    SendMessageA(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon_));
    SendMessageA(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_));
}

Win32MainWindowDialog::~Win32MainWindowDialog() {
    if (window_ != nullptr) {
        SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    for (HICON icon : {bigIcon_, smallIcon_}) {
        if (icon != nullptr) {
            DestroyIcon(icon);
        }
    }
}

INT_PTR CALLBACK Win32MainWindowDialog::DialogProc(HWND window, UINT message, WPARAM wParam,
                                                   LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrA(window, GWLP_USERDATA, lParam);
        return TRUE;
    }
    auto* self = reinterpret_cast<Win32MainWindowDialog*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    return self != nullptr ? self->OnMessage(message, wParam, lParam) : FALSE;
}

INT_PTR Win32MainWindowDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    INT_PTR filtered = 0;
    if (filter_ != nullptr && filter_(message, wParam, lParam, filtered)) {
        return filtered;
    }
    if (hub_ == nullptr) {
        return FALSE;
    }
    if (message == setupEndRequest_ && message != 0) {
        SetWindowLongPtrA(window_, DWLP_MSGRESULT, AnswerSetupEndRequest());
        return TRUE;
    }
    switch (message) {
    case WM_COMMAND:
        // Enter and Escape (and the close request, which the dialog manager turns into
        // IDCANCEL) hide the window; everything else is a menu command.
        if (LOWORD(wParam) == IDOK) {
            hub_->OnOK();
        } else if (LOWORD(wParam) == IDCANCEL) {
            hub_->OnCancel();
        } else {
            hub_->HandleMessage(message, wParam, lParam);
        }
        return TRUE;
    case WM_LBUTTONDOWN:
        hub_->OnLeftButtonDown();
        return FALSE; // and the default handling
    case WM_CONTEXTMENU:
        hub_->OnContextMenu();
        return TRUE;
    case WM_HELP:
        return TRUE; // no help
    case WM_TIMER:
    case WM_DEVICECHANGE:
    case MsgMidiData:
    case MsgNetworkMessage:
    case MsgComSwitchChange:
    case MsgComPortLost:
    case MsgMidiInputClosed:
    case MsgLinkChanged:
        SetWindowLongPtrA(window_, DWLP_MSGRESULT, hub_->HandleMessage(message, wParam, lParam));
        return TRUE;
    default:
        // WM_APPCOMMAND among them: the default processing hands it to the system.
        return FALSE;
    }
}

// A box (or the COM port dialog, or the name prompt) is the innermost window that runs over the
// main window while it waits; the settings dialog alone ends as Exit ends it.
LRESULT Win32MainWindowDialog::AnswerSetupEndRequest() {
    const HWND waiting = ModalOwner(window_);
    if (waiting != window_ && waiting != ToNativeHandle<HWND>(hub_->SettingsDialogWindow)) {
        return SetupEndBusy;
    }
    hub_->HandleMessage(WM_COMMAND, CmdExit, 0);
    return SetupEndEnding;
}

bool Win32MainWindowDialog::PostTo(WindowHandle window, unsigned message, std::uintptr_t wParam,
                                   std::intptr_t lParam) {
    return PostMessageA(ToNativeHandle<HWND>(window), message, wParam, lParam) != 0;
}

bool Win32MainWindowDialog::IsWindow(WindowHandle window) const {
    return ::IsWindow(ToNativeHandle<HWND>(window)) != 0;
}

bool Win32MainWindowDialog::Post(unsigned message, std::uintptr_t wParam,
                                 std::intptr_t lParam) noexcept {
    return PostMessageA(window_, message, wParam, lParam) != 0;
}

bool Win32MainWindowDialog::SetTimer(unsigned id, unsigned milliseconds) {
    return ::SetTimer(window_, id, milliseconds, nullptr) != 0;
}

void Win32MainWindowDialog::KillTimer(unsigned id) {
    ::KillTimer(window_, id);
}

} // namespace nkmidi
