// The notification area of a run without a desktop: there is no icon and no menu, and each
// balloon is written to standard error as one line with its kind.
#pragma once

#include "base/NotificationArea.h"

namespace nkmidi {

// Writes "nkMidi <kind>: <text>" with the text's line breaks turned into blanks.
bool WriteBalloonLine(std::string_view text, BalloonKind kind);

class HeadlessNotificationArea : public NotificationArea {
public:
    bool AddIcon(int, std::string_view) override { return false; }
    bool CanShowIcons() const override { return false; }
    bool StillThere() override { return false; }
    bool ModifyIcon(int) override { return false; }
    void SetTip(std::string_view) override {}
    bool ShowBalloon(std::string_view, std::string_view text, BalloonKind kind, unsigned) override {
        return WriteBalloonLine(text, kind);
    }
    bool DeleteIcon() override { return false; }
    void SetMenuItemText(int, std::string_view) override {}
    void SetMenuItemEnabled(int, bool) override {}
    void SetMenuItemChecked(int, bool) override {}
    void SetDefaultMenuItem(int) override {}
    void ShowPopupMenu() override {}
};

} // namespace nkmidi
