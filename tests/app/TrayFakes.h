// Fakes for the tray icon: a notification area that records what it is asked to do, timers
// that a test fires by hand, and a main window that records what it is posted.
#pragma once

#include "app/CSystemTray.h"
#include "base/NotificationArea.h"
#include "base/WindowTimers.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace nkmidi::testing {

// What a fake was asked, in its own list of calls and, when the test gives one, also in a
// journal that all fakes of the test share, each entry named by its fake ("tray: delete"), so
// that the order of steps across several fakes can be checked.
class CallRecorder {
public:
    std::vector<std::string> calls;
    std::vector<std::string>* journal = nullptr;

protected:
    explicit CallRecorder(std::string name) : name_(std::move(name)) {}
    void Record(std::string call) {
        if (journal != nullptr) {
            journal->push_back(name_ + ": " + call);
        }
        calls.push_back(std::move(call));
    }

private:
    std::string name_;
};

class RecordingArea : public NotificationArea, public CallRecorder {
public:
    RecordingArea() : CallRecorder("tray") {}
    bool addSucceeds = true;
    // The notification area went away when false: no icon is added, icon changes fail.
    bool stillThere = true;
    bool canShowIcons = true;
    std::vector<int> iconsShown;

    bool AddIcon(int icon, std::string_view tip) override {
        Record("add " + std::to_string(icon) + " " + std::string(tip));
        return addSucceeds && stillThere;
    }
    std::string tip;
    bool CanShowIcons() const override { return canShowIcons; }
    void SetTip(std::string_view text) override { tip = text; }
    bool StillThere() override { return stillThere; }
    bool ModifyIcon(int icon) override {
        iconsShown.push_back(icon);
        return stillThere;
    }
    bool ShowBalloon(std::string_view title, std::string_view text, BalloonKind kind,
                     unsigned timeout) override {
        Record("balloon " + std::string(title) + "|" + std::string(text) + "|" +
               std::to_string(static_cast<int>(kind)) + "|" + std::to_string(timeout));
        return true;
    }
    bool DeleteIcon() override {
        Record("delete");
        return true;
    }
    void SetMenuItemText(int command, std::string_view text) override {
        Record("text " + std::to_string(command) + " " + std::string(text));
    }
    void SetMenuItemEnabled(int command, bool enabled) override {
        Record((enabled ? "enable " : "grey ") + std::to_string(command));
    }
    void SetMenuItemChecked(int command, bool checked) override {
        Record((checked ? "check " : "uncheck ") + std::to_string(command));
    }
    void SetDefaultMenuItem(int command) override { Record("default " + std::to_string(command)); }
    void ShowPopupMenu() override { Record("popup"); }

    // The last "enable" or "grey" of a command, empty when none.
    std::string LastOf(int command) const {
        const std::string number = " " + std::to_string(command);
        for (auto call = calls.rbegin(); call != calls.rend(); ++call) {
            if ((call->starts_with("enable ") || call->starts_with("grey ")) &&
                call->ends_with(number)) {
                return *call;
            }
        }
        return {};
    }
};

class ManualTimers : public WindowTimers {
public:
    std::map<unsigned, unsigned> pending; // id -> milliseconds
    bool SetTimer(unsigned id, unsigned milliseconds) override {
        pending[id] = milliseconds;
        return true;
    }
    void KillTimer(unsigned id) override { pending.erase(id); }
    bool IsPending(unsigned id) const { return pending.count(id) != 0; }
};

class RecordingOwner : public TrayOwner {
public:
    bool hasWindow = true;
    std::vector<std::string> calls;
    bool HasMainWindow() const override { return hasWindow; }
    void BringToForeground() override { calls.push_back("foreground"); }
    void PostCommand(int command) override {
        calls.push_back("command " + std::to_string(command));
    }
    void PostNull() override { calls.push_back("null"); }
    void OnNotificationAreaLost() override { calls.push_back("area lost"); }
    void OnNotificationAreaBack() override { calls.push_back("area back"); }
};

} // namespace nkmidi::testing
