// CSystemTray: the program's icon in the notification area, its popup menu, the turning-knob
// animation and the balloons.
#pragma once

#include "base/NotificationArea.h"
#include "base/WindowTimers.h"

#include <string>
#include <string_view>
#include <vector>

namespace nkmidi {

// What the tray icon asks of the main window, which owns it and receives the menu's commands.
class TrayOwner {
public:
    virtual ~TrayOwner() = default;
    virtual bool HasMainWindow() const = 0;
    virtual void BringToForeground() = 0;
    // Posts a menu command (WM_COMMAND) or WM_NULL to the main window.
    virtual void PostCommand(int command) = 0;
    virtual void PostNull() = 0;
    // The desktop's notification area went away while the icon was in it, and the icon was
    // added to one again (also the first time after a start without an area).
    virtual void OnNotificationAreaLost() {}
    virtual void OnNotificationAreaBack() {}
};

enum class TrayMouse { RightButtonUp, LeftButtonDoubleClick, Other };

class CSystemTray {
public:
    // timers are those of the tray's own hidden window, which receives TimerAnimationFrame.
    CSystemTray(NotificationArea& area, WindowTimers& timers);
    ~CSystemTray();
    CSystemTray(const CSystemTray&) = delete;
    CSystemTray& operator=(const CSystemTray&) = delete;

    // The main window that receives the menu's commands, once it exists; without one, clicks
    // and commands are ignored.
    void SetOwner(TrayOwner* owner) { owner_ = owner; }

    bool CreateTrayIcon(int icon);
    bool SetAnimationFrames(const std::vector<int>& frames);
    // Another set of the same pictures (the warning variant, or back to the plain one): the icon
    // shown now, or the frame of a running animation, changes at once, and the animation goes on
    // with the new frames.
    void SetIcons(int icon, const std::vector<int>& frames);
    bool StartIconAnimation();
    void StopIconAnimation();
    void SetDefaultMenuItem(int command);
    void SetMenuItemChecked(int command, bool checked);
    void SetMenuItemText(int command, std::string_view text);
    void SetMenuItemEnabled(int command, bool enabled);
    bool RemoveTrayIcon();
    // Adds an icon that the desktop had no place for, once it has; true when it is shown.
    bool ShowIconAgain();
    // Follows the desktop's notification area: an icon whose area went away counts as not
    // added, and one not added is added again once an area is there; the owner is told of
    // each change. Run on a timer while the desktop may have an area.
    void CheckNotificationArea();
    bool CanShowIcons() const { return area_.CanShowIcons(); }
    // The icon's tip, now and whenever the icon is added again.
    void SetTip(std::string tip);
    const std::string& Tip() const { return tip_; }
    // Shows a formatted balloon text once; later icon changes do not repeat it.
    void ShowBalloon(std::string_view text, BalloonKind kind);

    // Events of the hidden window.
    bool OnIconNotify(unsigned iconId, TrayMouse mouse);
    // A command chosen in the popup menu of an area that reports it here (on Windows the menu
    // sends it to the main window itself).
    void OnMenuCommand(int command);
    void OnTimer(unsigned id);
    void OnTaskbarCreated();
    void OnWorkAreaChanged();

    // Non-zero while the animation runs.
    unsigned AnimationTimer() const { return animationTimer_; }
    int CurrentIcon() const { return icon_; }
    bool IsHidden() const { return hidden_; }
    bool IsRemoved() const { return removed_; }

private:
    void PutIcon(int icon);
    void AddAgain();
    void LoseArea();

    NotificationArea& area_;
    WindowTimers& timers_;
    TrayOwner* owner_ = nullptr;
    bool enabled_ = false;
    bool hidden_ = true;
    bool removed_ = true;
    std::vector<int> frames_;
    unsigned animationTimer_ = 0;
    std::size_t frameIndex_ = 0;
    int savedIcon_ = 0;
    int defaultItem_ = 0;
    int icon_ = 0;
    std::string tip_;
};

} // namespace nkmidi
