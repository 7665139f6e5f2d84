#include "app/qt/QtNotificationArea.h"

#include "app/HeadlessNotificationArea.h"
#include "base/LiteralAmpersands.h"
#include "base/WindowMessages.h"
#include "qt/DialogControls.h"
#include "res/DialogTemplates.h"

#include <QCursor>
#include <QString>

#include <vector>

// The icons are compiled into a static library, whose resource registration the linker would
// leave out unless something calls it.
static void RegisterProgramIcons() {
    // This stands outside the namespace because Q_INIT_RESOURCE declares the resource function
    // where it is used; inside nkmidi it would name another function, which the linker could not
    // find.
    Q_INIT_RESOURCE(icons);
}

namespace nkmidi {

QIcon LoadProgramIcon(int icon) {
    // The static local runs the registration once, on the first call, before any icon path is
    // looked up.
    static const bool registered = (RegisterProgramIcons(), true);
    (void)registered;
    QIcon result;
    for (int size : {16, 22, 24, 32, 48, 64, 128}) {
        // Icon 5 at size 16, for example, is looked up as ":/icons/5-16.png".
        result.addFile(QString(":/icons/%1-%2.png").arg(icon).arg(size), QSize(size, size));
    }
    return result;
}

QtNotificationArea::QtNotificationArea() {
    // Menu 134, entry by entry; a submenu takes the entries up to its end.
    std::vector<QMenu*> open{&menu_};
    // The last element of open is the menu being filled. Begin and end entries must balance: one
    // end too many would remove menu_ itself and leave back() without an element.
    for (const MenuEntry& entry : TrayMenuEntries()) {
        switch (entry.Kind) {
        case MenuEntryKind::Command:
            AddCommand(*open.back(), entry.Command, entry.Text);
            break;
        case MenuEntryKind::Separator:
            open.back()->addSeparator();
            break;
        case MenuEntryKind::SubmenuBegin:
            open.push_back(open.back()->addMenu(ToQString(entry.Text)));
            break;
        case MenuEntryKind::SubmenuEnd:
            open.pop_back();
            break;
        }
    }

    QObject::connect(&icon_, &QSystemTrayIcon::activated,
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         if (tray_ == nullptr) {
                             return;
                         }
                         if (reason == QSystemTrayIcon::Context) {
                             tray_->OnIconNotify(TrayIconId, TrayMouse::RightButtonUp);
                         } else if (reason == QSystemTrayIcon::DoubleClick) {
                             tray_->OnIconNotify(TrayIconId, TrayMouse::LeftButtonDoubleClick);
                         } else {
                             // Everything else, such as a single or a middle click, is reported as
                             // Other.
                             tray_->OnIconNotify(TrayIconId, TrayMouse::Other);
                         }
                     });
}

QtNotificationArea::~QtNotificationArea() = default;

QAction* QtNotificationArea::AddCommand(QMenu& menu, int command, std::string_view text) {
    QAction* action = menu.addAction(ToQString(text));
    QObject::connect(action, &QAction::triggered, [this, action, command](bool checked) {
        // Qt ticks a checkable entry before the choice is handled; the tick is the program's
        // to set (a refused profile stays unticked), so the click's own toggle is undone.
        if (action->isCheckable()) {
            // A click on a ticked entry arrives with checked false, so the tick is set back to
            // true. setChecked does not emit triggered, so this handler is not entered again.
            action->setChecked(!checked);
        }
        if (tray_ != nullptr) {
            tray_->OnMenuCommand(command);
        }
    });
    // If a command number occurs twice in the table, the setters reach only its last entry.
    actions_[command] = action;
    return action;
}

bool QtNotificationArea::AddIcon(int icon, std::string_view tip) {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        return false;
    }
    icon_.setIcon(LoadProgramIcon(icon));
    icon_.setToolTip(ToQString(tip));
    icon_.show();
    return icon_.isVisible();
}

bool QtNotificationArea::StillThere() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool QtNotificationArea::ModifyIcon(int icon) {
    icon_.setIcon(LoadProgramIcon(icon));
    return true;
}

void QtNotificationArea::SetTip(std::string_view tip) {
    icon_.setToolTip(ToQString(tip));
}

bool QtNotificationArea::ShowBalloon(std::string_view title, std::string_view text,
                                     BalloonKind kind, unsigned timeoutMilliseconds) {
    // The fallback also serves while the icon is hidden, before AddIcon or after DeleteIcon. It
    // passes on the text and kind, but not the title or the timeout.
    if (!icon_.isVisible() || !QSystemTrayIcon::supportsMessages()) {
        // Without a tray the balloon is still told, on standard error.
        return WriteBalloonLine(text, kind);
    }
    icon_.showMessage(ToQString(title), ToQString(text),
                      kind == BalloonKind::Warning ? QSystemTrayIcon::Warning
                                                   : QSystemTrayIcon::Information,
                      static_cast<int>(timeoutMilliseconds));
    return true;
}

bool QtNotificationArea::DeleteIcon() {
    // Only hides the icon; the object and its menu remain, so AddIcon can show it again.
    icon_.hide();
    return true;
}

void QtNotificationArea::SetMenuItemText(int command, std::string_view text) {
    if (auto found = actions_.find(command); found != actions_.end()) {
        found->second->setText(ToQString(WithLiteralAmpersands(text)));
    }
}

void QtNotificationArea::SetMenuItemEnabled(int command, bool enabled) {
    if (auto found = actions_.find(command); found != actions_.end()) {
        found->second->setEnabled(enabled);
    }
}

void QtNotificationArea::SetMenuItemChecked(int command, bool checked) {
    if (auto found = actions_.find(command); found != actions_.end()) {
        // An entry becomes checkable at its first call here, even when it is being unticked; from
        // then on AddCommand's handler undoes the click's own toggle.
        found->second->setCheckable(true);
        found->second->setChecked(checked);
    }
}

void QtNotificationArea::SetDefaultMenuItem(int command) {
    // Every entry is visited so that the previous default loses its bold font.
    for (auto& [id, action] : actions_) {
        QFont font = action->font();
        font.setBold(id == command);
        action->setFont(font);
    }
    if (auto found = actions_.find(command); found != actions_.end()) {
        menu_.setDefaultAction(found->second);
    }
}

void QtNotificationArea::ShowPopupMenu() {
    // Blocks in the menu's own event loop until the menu closes.
    menu_.exec(QCursor::pos());
}

} // namespace nkmidi
