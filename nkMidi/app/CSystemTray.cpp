/*
 * Keeps one icon in a notification area that may refuse it, vanish or come back. Picture and tip
 * are remembered even while no icon is shown, and reach the area only while enabled_ is set and
 * hidden_ is not. A loss shows in a refused change, a failed repeat of the add or the periodic
 * check; all end in LoseArea, which tells the owner. CheckNotificationArea later adds the icon
 * again and reports that too. The animation replaces the picture frame by frame, with the still
 * one kept in savedIcon_.
 */
#include "app/CSystemTray.h"

#include "base/WindowMessages.h"

namespace nkmidi {

namespace {
constexpr const char* BalloonTitle = "nkMidi";
constexpr unsigned BalloonTimeoutMilliseconds = 10000;
constexpr unsigned FrameMilliseconds = 250;
} // namespace

CSystemTray::CSystemTray(NotificationArea& area, WindowTimers& timers)
    : area_(area), timers_(timers), tip_("nkMidi") {}

// Calls both area_ and timers_, which therefore have to outlive this object.
CSystemTray::~CSystemTray() {
    RemoveTrayIcon();
    if (animationTimer_ != 0) {
        timers_.KillTimer(animationTimer_);
    }
}

bool CSystemTray::CreateTrayIcon(int icon) {
    // Stays set even if the add fails, so that CheckNotificationArea goes on trying. The owner is
    // not told of a failure here; the return value says it.
    enabled_ = true;
    icon_ = icon;
    hidden_ = false;
    const bool added = area_.AddIcon(icon, tip_);
    hidden_ = removed_ = !added;
    return added;
}

bool CSystemTray::SetAnimationFrames(const std::vector<int>& frames) {
    frames_ = frames;
    return true;
}

void CSystemTray::SetIcons(int icon, const std::vector<int>& frames) {
    frames_ = frames;
    if (animationTimer_ != 0 && !frames_.empty()) {
        // The still picture is exchanged too, so that stopping the animation returns to the new
        // set. The index is wrapped for a shorter set: index 5 with 4 new frames becomes 1.
        savedIcon_ = icon;
        frameIndex_ %= frames_.size();
        PutIcon(frames_[frameIndex_]);
    } else {
        PutIcon(icon);
    }
}

// An icon change that the area refuses is how a notification area that went away shows first.
void CSystemTray::PutIcon(int icon) {
    icon_ = icon;
    // A refusal alone is not a loss; it is ignored while the area says that it is still there.
    if (enabled_ && !hidden_ && !area_.ModifyIcon(icon) && !area_.StillThere()) {
        LoseArea();
    }
}

bool CSystemTray::StartIconAnimation() {
    if (frames_.empty()) {
        return false;
    }
    if (animationTimer_ != 0) {
        timers_.KillTimer(animationTimer_);
        // On a restart the still picture is put back first; otherwise icon_ would be a frame, and
        // that frame would be saved below as the picture to return to.
        if (savedIcon_ != 0 && enabled_) {
            PutIcon(savedIcon_);
        }
        savedIcon_ = 0;
        animationTimer_ = 0;
    }
    frameIndex_ = 0;
    if (enabled_) {
        savedIcon_ = icon_;
    }
    if (timers_.SetTimer(TimerAnimationFrame, FrameMilliseconds)) {
        animationTimer_ = TimerAnimationFrame;
    }
    return animationTimer_ != 0;
}

void CSystemTray::StopIconAnimation() {
    if (animationTimer_ != 0) {
        timers_.KillTimer(animationTimer_);
        animationTimer_ = 0;
    }
    // 0 means that there is nothing to put back, so a stop without a start leaves the icon alone.
    if (savedIcon_ != 0 && enabled_) {
        PutIcon(savedIcon_);
    }
    savedIcon_ = 0;
}

void CSystemTray::OnTimer(unsigned id) {
    if (id != TimerAnimationFrame || frames_.empty()) {
        return;
    }
    // The index advances before the frame is shown: with 4 frames the ticks after a start show 1,
    // 2, 3, 0.
    frameIndex_ = (frameIndex_ + 1) % frames_.size();
    PutIcon(frames_[frameIndex_]);
}

void CSystemTray::SetDefaultMenuItem(int command) {
    if (defaultItem_ != command) {
        defaultItem_ = command;
        area_.SetDefaultMenuItem(command);
    }
}

void CSystemTray::SetMenuItemChecked(int command, bool checked) {
    area_.SetMenuItemChecked(command, checked);
}

void CSystemTray::SetMenuItemText(int command, std::string_view text) {
    area_.SetMenuItemText(command, text);
}

void CSystemTray::SetMenuItemEnabled(int command, bool enabled) {
    area_.SetMenuItemEnabled(command, enabled);
}

bool CSystemTray::RemoveTrayIcon() {
    if (!enabled_ || removed_) {
        return true;
    }
    // If the delete fails, the flags stay and the icon still counts as shown. After a successful
    // one the state is the same as after a lost area, so a later CheckNotificationArea would add
    // the icon again.
    if (area_.DeleteIcon()) {
        hidden_ = removed_ = true;
    }
    return removed_;
}

void CSystemTray::SetTip(std::string tip) {
    if (tip == tip_) {
        return;
    }
    tip_ = std::move(tip);
    if (enabled_ && !hidden_) {
        area_.SetTip(tip_);
    }
}

bool CSystemTray::ShowIconAgain() {
    // Does not tell the owner; a direct caller learns the outcome from the return value.
    if (enabled_ && removed_ && area_.AddIcon(icon_, tip_)) {
        hidden_ = removed_ = false;
    }
    return !hidden_;
}

void CSystemTray::CheckNotificationArea() {
    if (!enabled_ || !area_.CanShowIcons()) {
        return;
    }
    if (!hidden_) {
        // A loss and the new add do not happen in one call: the next check tries to add the icon.
        if (!area_.StillThere()) {
            LoseArea();
        }
        return;
    }
    if (ShowIconAgain() && owner_ != nullptr) {
        owner_->OnNotificationAreaBack();
    }
}

// The icon is taken out of the area that went away, so that it is added anew to the next one.
void CSystemTray::LoseArea() {
    area_.DeleteIcon();
    // Set before the owner is called, so that it already sees the icon as hidden if it asks.
    hidden_ = removed_ = true;
    if (owner_ != nullptr) {
        owner_->OnNotificationAreaLost();
    }
}

void CSystemTray::ShowBalloon(std::string_view text, BalloonKind kind) {
    area_.ShowBalloon(BalloonTitle, text, kind, BalloonTimeoutMilliseconds);
}

bool CSystemTray::OnIconNotify(unsigned iconId, TrayMouse mouse) {
    if (iconId != TrayIconId || owner_ == nullptr || !owner_->HasMainWindow()) {
        return false;
    }
    switch (mouse) {
    case TrayMouse::RightButtonUp:
        area_.SetDefaultMenuItem(defaultItem_);
        // On Windows a tray menu closes on a click elsewhere only if its window is in the
        // foreground, and the WM_NULL posted afterwards lets the menu open properly the next time.
        owner_->BringToForeground();
        area_.ShowPopupMenu();
        owner_->PostNull();
        break;
    case TrayMouse::LeftButtonDoubleClick:
        owner_->BringToForeground();
        owner_->PostCommand(defaultItem_);
        break;
    case TrayMouse::Other:
        break;
    }
    return true;
}

void CSystemTray::OnMenuCommand(int command) {
    if (owner_ != nullptr) {
        owner_->PostCommand(command);
    }
}

// An add that fails leaves the program without its icon: it falls back to its window until
// an area takes the icon again.
void CSystemTray::AddAgain() {
    if (!area_.AddIcon(icon_, tip_)) {
        LoseArea();
    }
}

// A new taskbar takes the icon again, also one that it had no place for before.
void CSystemTray::OnTaskbarCreated() {
    // hidden_ still false means that no loss was noticed: the owner was told of none, so a
    // successful add is not reported either. Otherwise the check adds the icon and tells the
    // owner.
    if (!hidden_) {
        AddAgain();
    } else {
        CheckNotificationArea();
    }
}

void CSystemTray::OnWorkAreaChanged() {
    if (!hidden_) {
        AddAgain();
    }
}

} // namespace nkmidi
