/*
 * Fills the controls of the About window and adds a state line beneath the template's own contents
 * when there is text to show. The state line is created once, then reused, hidden or resized;
 * grownUnits_ remembers how much height the window has gained, so each change applies only the
 * difference.
 */
#include "app/win/Win32MainWindowView.h"

#include "app/AboutBox.h"
#include "base/WindowMessages.h"

#include <algorithm>
#include <string>

namespace nkmidi {

Win32MainWindowView::~Win32MainWindowView() {
    // The icon was loaded without LR_SHARED, so the view owns it and must destroy it.
    if (aboutIcon_ != nullptr) {
        DestroyIcon(aboutIcon_);
    }
}

void Win32MainWindowView::SetTitle(std::string_view title) {
    SetWindowTextA(window_, std::string(title).c_str());
}

void Win32MainWindowView::ShowVersions(std::string_view programLine, std::string_view libraryLine) {
    SetDlgItemTextA(window_, IdcTitleLabel, std::string(programLine).c_str());
    if (emphasizeTitle_) {
        emphasizeTitle_();
    }
    SetDlgItemTextA(window_, IdcLibraryVersion, std::string(libraryLine).c_str());
}

void Win32MainWindowView::SetStateText(std::string_view text) {
    if (stateLine_ == nullptr) {
        // With no line yet, an empty text has nothing to hide, so no control is made.
        if (text.empty()) {
            return;
        }
        RECT place{kStateLine.X, kStateLine.Y, kStateLine.X + kStateLine.Width,
                   kStateLine.Y + kStateLine.Height};
        // The place is given in dialog units; this turns it into pixels for the dialog's font.
        MapDialogRect(window_, &place);
        stateLine_ = CreateWindowExA(0, "STATIC", "", WS_CHILD | SS_LEFT | SS_NOPREFIX, place.left,
                                     place.top, place.right - place.left, place.bottom - place.top,
                                     window_, nullptr, instance_, nullptr);
        if (stateLine_ == nullptr) {
            return;
        }
        // A control created by hand starts with the system font, so it is given the dialog's.
        SendMessageA(stateLine_, WM_SETFONT, SendMessageA(window_, WM_GETFONT, 0, 0), FALSE);
    }
    SetWindowTextA(stateLine_, std::string(text).c_str());
    ShowWindow(stateLine_, text.empty() ? SW_HIDE : SW_SHOWNA);
    // The line is as high as its text needs, and the window grows by the line's height while
    // the line is shown.
    const int grow = StateLineHeight(text);
    if (grow == grownUnits_) {
        return;
    }
    // Only the change is converted: going from 0 to 10 units grows the window by 10, and going
    // back to 0 gives -10 and shrinks it again.
    RECT units{0, 0, 0, grow - grownUnits_};
    MapDialogRect(window_, &units);
    // The control never gets lower than its basic height, even when grow is 0.
    RECT line{0, 0, kStateLine.Width, (std::max)(grow, kStateLine.Height)};
    MapDialogRect(window_, &line);
    SetWindowPos(stateLine_, nullptr, 0, 0, line.right, line.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    grownUnits_ = grow;
    RECT frame{};
    GetWindowRect(window_, &frame);
    SetWindowPos(window_, nullptr, 0, 0, frame.right - frame.left,
                 frame.bottom - frame.top + units.bottom,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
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
    const IconPlacement placement = AboutIconPlacement(dotsPerInch, client.bottom - client.top);

    const auto icon =
        static_cast<HICON>(LoadImageA(instance_, MAKEINTRESOURCEA(IconProgram), IMAGE_ICON,
                                      placement.size, placement.size, LR_DEFAULTCOLOR));
    if (icon == nullptr) {
        return; // the control keeps the icon of the resource
    }
    // A repeated call replaces the view's earlier icon, which would leak otherwise.
    if (aboutIcon_ != nullptr) {
        DestroyIcon(aboutIcon_);
    }
    aboutIcon_ = icon;
    SendMessageA(control, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    // The left edge stays; the icon is centred vertically.
    RECT bounds{};
    GetWindowRect(control, &bounds);
    // SetWindowPos takes a child's position in the parent's client coordinates, while
    // GetWindowRect gives screen ones.
    POINT topLeft{bounds.left, bounds.top};
    ScreenToClient(window_, &topLeft);
    SetWindowPos(control, nullptr, topLeft.x, placement.top, placement.size, placement.size,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace nkmidi
