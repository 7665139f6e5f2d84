// The notification area of Windows: the icon added with Shell_NotifyIconA for a hidden popup
// window of the tray's own, which receives the icon's mouse messages (1034), the animation
// timer, "TaskbarCreated" and the work-area change and hands them to the tray; menu 134 from
// the program's resources, shown with TrackPopupMenu for the main window.
#pragma once

#include "app/CSystemTray.h"
#include "base/NotificationArea.h"
#include "base/WindowTimers.h"

#include <windows.h>

#include <shellapi.h>

#include <map>

namespace nkmidi {

class Win32NotificationArea final : public NotificationArea, public WindowTimers {
public:
    explicit Win32NotificationArea(HINSTANCE instance);
    ~Win32NotificationArea() override;
    Win32NotificationArea(const Win32NotificationArea&) = delete;
    Win32NotificationArea& operator=(const Win32NotificationArea&) = delete;

    // The tray that the hidden window's events go to, and the window that owns the menu and
    // receives its commands.
    void Attach(CSystemTray& tray, HWND menuOwner) {
        tray_ = &tray;
        menuOwner_ = menuOwner;
    }
    HWND Window() const { return window_; }

    // NotificationArea
    bool AddIcon(int icon, std::string_view tip) override;
    bool ModifyIcon(int icon) override;
    // The taskbar still knows the icon: a modification of its tip succeeds.
    bool StillThere() override;
    void SetTip(std::string_view tip) override;
    bool ShowBalloon(std::string_view title, std::string_view text, BalloonKind kind,
                     unsigned timeoutMilliseconds) override;
    bool DeleteIcon() override;
    void SetMenuItemText(int command, std::string_view text) override;
    void SetMenuItemEnabled(int command, bool enabled) override;
    void SetMenuItemChecked(int command, bool checked) override;
    void SetDefaultMenuItem(int command) override;
    void ShowPopupMenu() override;

    // WindowTimers of the hidden window
    bool SetTimer(unsigned id, unsigned milliseconds) override;
    void KillTimer(unsigned id) override;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    HICON SmallIcon(int icon);
    bool Notify(DWORD action, UINT flags);

    HINSTANCE instance_;
    HWND window_ = nullptr;
    HMENU menu_ = nullptr;
    HWND menuOwner_ = nullptr;
    CSystemTray* tray_ = nullptr;
    UINT taskbarCreated_ = 0;
    NOTIFYICONDATAA record_{};
    std::map<int, HICON> icons_;
};

} // namespace nkmidi
