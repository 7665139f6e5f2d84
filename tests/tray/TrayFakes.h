// Fakes for the tray icon: a notification area that records what it is asked to do, timers
// that a test fires by hand, and a main window that records what it is posted.
#pragma once

#include "app/CSystemTray.h"
#include "base/NotificationArea.h"
#include "base/WindowTimers.h"

#include <map>
#include <string>
#include <vector>

namespace nkmidi::testing {

// Calls share one text log, so a test can compare their order across kinds. Icon changes go to
// iconsShown instead, so their place among the other calls is not kept.
class RecordingArea : public NotificationArea {
public:
    // What AddIcon returns. The attempt is logged either way, so a test can still count failed
    // tries.
    bool addSucceeds = true;
    bool canShowIcons = true;
    std::vector<std::string> calls;
    std::vector<int> iconsShown;

    bool AddIcon(int icon, std::string_view tip) override {
        calls.push_back("add " + std::to_string(icon) + " " + std::string(tip));
        return addSucceeds;
    }
    bool CanShowIcons() const override { return canShowIcons; }
    bool ModifyIcon(int icon) override {
        iconsShown.push_back(icon);
        return true;
    }
    // The kind is logged as its enum number: title "A", text "B", kind 1 and timeout 5000 give
    // "balloon A|B|1|5000". Reordering BalloonKind would change the expected entries.
    bool ShowBalloon(std::string_view title, std::string_view text, BalloonKind kind,
                     unsigned timeout) override {
        calls.push_back("balloon " + std::string(title) + "|" + std::string(text) + "|" +
                        std::to_string(static_cast<int>(kind)) + "|" + std::to_string(timeout));
        return true;
    }
    bool DeleteIcon() override {
        calls.push_back("delete");
        return true;
    }
    void SetMenuItemText(int command, std::string_view text) override {
        calls.push_back("text " + std::to_string(command) + " " + std::string(text));
    }
    void SetMenuItemEnabled(int command, bool enabled) override {
        calls.push_back((enabled ? "enable " : "grey ") + std::to_string(command));
    }
    void SetMenuItemChecked(int command, bool checked) override {
        calls.push_back((checked ? "check " : "uncheck ") + std::to_string(command));
    }
    void SetDefaultMenuItem(int command) override {
        calls.push_back("default " + std::to_string(command));
    }
    void ShowPopupMenu() override { calls.push_back("popup"); }
};

// Nothing here fires by itself: a test looks up the pending id and calls the timer's handler on
// its own.
class ManualTimers : public WindowTimers {
public:
    std::map<unsigned, unsigned> pending; // id -> milliseconds
    // Setting a pending id again replaces its interval, so an id has at most one entry.
    bool SetTimer(unsigned id, unsigned milliseconds) override {
        pending[id] = milliseconds;
        return true;
    }
    // An id that is not pending is ignored.
    void KillTimer(unsigned id) override { pending.erase(id); }
    bool IsPending(unsigned id) const { return pending.count(id) != 0; }
};

// This log is separate from RecordingArea's, so the order between the two is not recorded.
class RecordingOwner : public TrayOwner {
public:
    bool hasWindow = true;
    std::vector<std::string> calls;
    bool HasMainWindow() const override { return hasWindow; }
    void BringToForeground() override { calls.push_back("foreground"); }
    // The command is only logged, not delivered; a test that needs its effect must run it itself.
    void PostCommand(int command) override {
        calls.push_back("command " + std::to_string(command));
    }
    void PostNull() override { calls.push_back("null"); }
};

} // namespace nkmidi::testing
