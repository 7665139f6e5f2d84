// The platform's notification area: one icon with a tip, a popup menu and balloons.
#pragma once

#include <string_view>

namespace nkmidi {

enum class BalloonKind { Information = 1, Warning = 2 };

class NotificationArea {
public:
    virtual ~NotificationArea() = default;

    // Adds the icon with its tip; false when the desktop has no place for it.
    virtual bool AddIcon(int icon, std::string_view tip) = 0;
    // False for a run without a desktop, where no icon will ever have a place.
    virtual bool CanShowIcons() const { return true; }
    // Whether the area that the icon was added to is still there; false once the desktop's
    // notification area went away (its panel ended or crashed).
    virtual bool StillThere() = 0;
    // Shows another icon in its place.
    virtual bool ModifyIcon(int icon) = 0;
    // Shows another tip on the icon.
    virtual void SetTip(std::string_view tip) = 0;
    // Shows a transient notification next to the icon.
    virtual bool ShowBalloon(std::string_view title, std::string_view text, BalloonKind kind,
                             unsigned timeoutMilliseconds) = 0;
    virtual bool DeleteIcon() = 0;

    // The popup menu: items are addressed by their command.
    virtual void SetMenuItemText(int command, std::string_view text) = 0;
    virtual void SetMenuItemEnabled(int command, bool enabled) = 0;
    virtual void SetMenuItemChecked(int command, bool checked) = 0;
    // Shows the command in bold as the one a double click runs.
    virtual void SetDefaultMenuItem(int command) = 0;
    // Shows the popup menu at the cursor; a chosen command goes to the menu's owner.
    virtual void ShowPopupMenu() = 0;
};

} // namespace nkmidi
