// The notification area of a Qt desktop: QSystemTrayIcon with the popup menu built from the
// table of menu 134.
#pragma once

#include "app/CSystemTray.h"
#include "base/NotificationArea.h"

#include <QMenu>
#include <QSystemTrayIcon>

#include <map>
#include <memory>

class QAction;

namespace nkmidi {

class QtNotificationArea : public NotificationArea {
public:
    // Mouse events on the icon and the menu's commands go to the tray once it is attached.
    QtNotificationArea();
    ~QtNotificationArea() override;
    void AttachTray(CSystemTray& tray) { tray_ = &tray; }

    bool AddIcon(int icon, std::string_view tip) override;
    bool ModifyIcon(int icon) override;
    // The desktop's tray (the X11 system tray or the StatusNotifier host) is there.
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

    QMenu& Menu() { return menu_; }

private:
    QAction* AddCommand(QMenu& menu, int command, std::string_view text);

    CSystemTray* tray_ = nullptr;
    QSystemTrayIcon icon_;
    QMenu menu_;
    std::map<int, QAction*> actions_;
};

// The icon of the given number, with every size that was drawn for it.
QIcon LoadProgramIcon(int icon);

} // namespace nkmidi
