/*
 * Fills the dialog's controls with the title, version lines and program icon. The window belongs
 * to the dialog object; this class owns only the icon it loads, replacing it at each placement and
 * destroying it at the end.
 */
#include "app/win/Win32MainWindowView.h"

#include "app/AboutBox.h"
#include "base/WindowMessages.h"

#include <string>

namespace nkmidi {

Win32MainWindowView::~Win32MainWindowView() {
    if (aboutIcon_ != nullptr) {
        DestroyIcon(aboutIcon_);
    }
}

void Win32MainWindowView::SetTitle(std::string_view title) {
    // The copy supplies the terminating null that a string_view need not have.
    SetWindowTextA(window_, std::string(title).c_str());
}

void Win32MainWindowView::ShowVersions(std::string_view programLine, std::string_view libraryLine) {
    SetDlgItemTextA(window_, IdcTitleLabel, std::string(programLine).c_str());
    if (emphasizeTitle_) {
        emphasizeTitle_();
    }
    SetDlgItemTextA(window_, IdcLibraryVersion, std::string(libraryLine).c_str());
}

void Win32MainWindowView::PlaceAboutIcon() {
    const HWND control = GetDlgItem(window_, IdcAboutIcon);
    if (control == nullptr) {
        return;
    }
    const HDC screen = GetDC(nullptr);
    const int dotsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    RECT client{};
    GetClientRect(window_, &client);
    // Size and top follow from the screen's vertical resolution and the height of the client area.
    const IconPlacement placement = AboutIconPlacement(dotsPerInch, client.bottom - client.top);

    const auto icon =
        static_cast<HICON>(LoadImageA(instance_, MAKEINTRESOURCEA(IconProgram), IMAGE_ICON,
                                      placement.size, placement.size, LR_DEFAULTCOLOR));
    if (icon == nullptr) {
        return; // the control keeps the icon of the resource
    }
    if (aboutIcon_ != nullptr) {
        DestroyIcon(aboutIcon_);
    }
    // Loaded without LR_SHARED, the icon must be destroyed by this object.
    aboutIcon_ = icon;
    SendMessageA(control, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    // The left edge stays; the icon is centred vertically.
    RECT bounds{};
    GetWindowRect(control, &bounds);
    // GetWindowRect gives screen coordinates, while SetWindowPos places a child in its parent's
    // client area: a left edge at 311 in a client area starting at 300 becomes 11.
    POINT topLeft{bounds.left, bounds.top};
    ScreenToClient(window_, &topLeft);
    SetWindowPos(control, nullptr, topLeft.x, placement.top, placement.size, placement.size,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace nkmidi
