#include "app/win/Win32NotificationArea.h"

#include "base/LiteralAmpersands.h"
#include "base/WindowMessages.h"

#include <algorithm>
#include <string>

namespace nkmidi {

namespace {

constexpr const char* kWindowClass = "nkMidiTrayWindow";
constexpr WORD kTrayMenu = 134;

// Cuts the text to fit and always ends it with a zero. With a 256-byte target, 300 bytes of text
// become 255 bytes plus the terminator at index 255.
template <std::size_t N> void CopyText(char (&target)[N], std::string_view text) {
    const std::size_t length = std::min(text.size(), N - 1);
    std::copy_n(text.data(), length, target);
    target[length] = '\0';
}

TrayMouse MouseOf(LPARAM lParam) {
    switch (static_cast<UINT>(lParam)) {
    case WM_RBUTTONUP:
        return TrayMouse::RightButtonUp;
    case WM_LBUTTONDBLCLK:
        return TrayMouse::LeftButtonDoubleClick;
    default:
        return TrayMouse::Other;
    }
}

} // namespace

Win32NotificationArea::Win32NotificationArea(HINSTANCE instance) : instance_(instance) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClass;
    RegisterClassA(&windowClass);
    // A hidden top-level window rather than a message-only one, because message-only windows
    // receive no broadcasts such as "TaskbarCreated".
    window_ = CreateWindowExA(0, kWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance,
                              nullptr);
    // Messages sent during CreateWindowExA arrive before this pointer is stored, so WindowProc has
    // to cope with a null one.
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    taskbarCreated_ = RegisterWindowMessageA("TaskbarCreated");
    menu_ = LoadMenuA(instance, MAKEINTRESOURCEA(kTrayMenu));

    record_.cbSize = sizeof record_;
    record_.hWnd = window_;
    record_.uID = TrayIconId;
    record_.uCallbackMessage = MsgTrayIconNotify;
}

Win32NotificationArea::~Win32NotificationArea() {
    if (window_ != nullptr) {
        // Clearing the pointer first keeps the messages sent by DestroyWindow from reaching this
        // object or its tray.
        SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    if (menu_ != nullptr) {
        DestroyMenu(menu_);
    }
    for (const auto& [number, icon] : icons_) {
        DestroyIcon(icon);
    }
}

HICON Win32NotificationArea::SmallIcon(int icon) {
    const auto found = icons_.find(icon);
    if (found != icons_.end()) {
        return found->second;
    }
    const auto loaded = static_cast<HICON>(
        LoadImageA(instance_, MAKEINTRESOURCEA(icon), IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                   GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
    // Only successful loads are cached, so a failed icon is tried again at the next request. The
    // cache owns its handles, and the destructor frees them.
    if (loaded != nullptr) {
        icons_[icon] = loaded;
    }
    return loaded;
}

bool Win32NotificationArea::Notify(DWORD action, UINT flags) {
    record_.uFlags = flags;
    return Shell_NotifyIconA(action, &record_) != 0;
}

bool Win32NotificationArea::AddIcon(int icon, std::string_view tip) {
    record_.hIcon = SmallIcon(icon);
    CopyText(record_.szTip, WithLiteralAmpersands(tip));
    return Notify(NIM_ADD, NIF_MESSAGE | NIF_ICON | NIF_TIP);
}

bool Win32NotificationArea::ModifyIcon(int icon) {
    record_.hIcon = SmallIcon(icon);
    return Notify(NIM_MODIFY, NIF_ICON);
}

bool Win32NotificationArea::StillThere() {
    return Notify(NIM_MODIFY, NIF_TIP);
}

void Win32NotificationArea::SetTip(std::string_view tip) {
    CopyText(record_.szTip, WithLiteralAmpersands(tip));
    Notify(NIM_MODIFY, NIF_TIP);
}

bool Win32NotificationArea::ShowBalloon(std::string_view title, std::string_view text,
                                        BalloonKind kind, unsigned timeoutMilliseconds) {
    CopyText(record_.szInfo, text);
    CopyText(record_.szInfoTitle, title);
    record_.dwInfoFlags = static_cast<DWORD>(kind); // NIIF_INFO 1, NIIF_WARNING 2
    record_.uTimeout = timeoutMilliseconds;
    // NIF_INFO alone leaves the icon and tip on display as they are.
    const bool shown = Notify(NIM_MODIFY, NIF_INFO);
    // No later change of the icon repeats the balloon.
    record_.szInfo[0] = '\0';
    return shown;
}

bool Win32NotificationArea::DeleteIcon() {
    // No field flags are needed, since the window and icon id in the record identify the icon.
    return Notify(NIM_DELETE, 0);
}

void Win32NotificationArea::SetMenuItemText(int command, std::string_view text) {
    ModifyMenuA(menu_, static_cast<UINT>(command), MF_BYCOMMAND | MF_STRING,
                static_cast<UINT_PTR>(command), WithLiteralAmpersands(text).c_str());
}

void Win32NotificationArea::SetMenuItemEnabled(int command, bool enabled) {
    EnableMenuItem(menu_, static_cast<UINT>(command),
                   MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void Win32NotificationArea::SetMenuItemChecked(int command, bool checked) {
    CheckMenuItem(menu_, static_cast<UINT>(command),
                  MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void Win32NotificationArea::SetDefaultMenuItem(int command) {
    // Submenu 0 is the popup that ShowPopupMenu displays; FALSE makes the number a command, not a
    // position.
    SetMenuDefaultItem(GetSubMenu(menu_, 0), static_cast<UINT>(command), FALSE);
}

void Win32NotificationArea::ShowPopupMenu() {
    POINT cursor{};
    GetCursorPos(&cursor);
    TrackPopupMenu(GetSubMenu(menu_, 0), TPM_LEFTBUTTON, cursor.x, cursor.y, 0, menuOwner_,
                   nullptr);
}

bool Win32NotificationArea::SetTimer(unsigned id, unsigned milliseconds) {
    // Without a callback, expiry arrives as WM_TIMER in OnMessage.
    return ::SetTimer(window_, id, milliseconds, nullptr) != 0;
}

void Win32NotificationArea::KillTimer(unsigned id) {
    ::KillTimer(window_, id);
}

LRESULT CALLBACK Win32NotificationArea::WindowProc(HWND window, UINT message, WPARAM wParam,
                                                   LPARAM lParam) {
    auto* self = reinterpret_cast<Win32NotificationArea*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self == nullptr || self->tray_ == nullptr) {
        return DefWindowProcA(window, message, wParam, lParam);
    }
    return self->OnMessage(message, wParam, lParam);
}

LRESULT Win32NotificationArea::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == MsgTrayIconNotify) {
        return tray_->OnIconNotify(static_cast<unsigned>(wParam), MouseOf(lParam)) ? 1 : 0;
    }
    if (message == WM_TIMER) {
        tray_->OnTimer(static_cast<unsigned>(wParam));
        return 0;
    }
    // Registration gives 0 on failure, which equals WM_NULL; the second test keeps such a message
    // from passing as a new taskbar.
    if (message == taskbarCreated_ && taskbarCreated_ != 0) {
        tray_->OnTaskbarCreated();
        return 0;
    }
    if (message == WM_SETTINGCHANGE) {
        // Default handling runs before the tray is told, and its result is what the sender gets.
        const LRESULT result = DefWindowProcA(window_, message, wParam, lParam);
        if (wParam == SPI_SETWORKAREA) {
            tray_->OnWorkAreaChanged();
        }
        return result;
    }
    return DefWindowProcA(window_, message, wParam, lParam);
}

} // namespace nkmidi
