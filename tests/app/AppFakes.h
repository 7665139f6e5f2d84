// Fakes of the platform services of start-up and exit, recording every call in one journal
// so that tests can check the order of the steps.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/CnkMidiApp.h"
#include "app/MainWindow.h"
#include "app/PlatformServices.h"
#include "config/IniAccess.h"

namespace nkmidi::test {

using Journal = std::vector<std::string>;

// Keeps the folder tree as a set of path strings. Only CreateFolder is journaled; lookups leave no
// entry.
class FakeFolders : public FolderSystem {
public:
    explicit FakeFolders(Journal& journal) : journal_(journal) {}
    std::optional<std::string> ApplicationDataFolder() override { return dataFolder; }
    std::string ProgramPath() override { return programPath; }
    // Compares whole strings, so the same path with a trailing slash counts as missing.
    bool Exists(const std::string& path) override { return existing.count(path) != 0; }
    // Neither requires the parent to exist nor skips a known path: creating a folder twice gives
    // two journal entries but one set element.
    void CreateFolder(const std::string& path) override {
        journal_.push_back("create " + path);
        existing.insert(path);
    }

    std::optional<std::string> dataFolder = "/home/op/.config";
    std::string programPath = "/opt/nk/nkMidi";
    std::set<std::string> existing{"/home", "/home/op", "/home/op/.config"};

private:
    Journal& journal_;
};

// Answers by its two switches and does not remember locks it gave out, so a second Acquire
// succeeds too unless a test sets heldElsewhere.
class FakeLocks : public InstanceLockService {
public:
    class Lock : public InstanceLock {
    public:
        explicit Lock(Journal& journal) : journal_(journal) {}
        // Journals the moment of release, so the order against other steps can be checked. The
        // lock refers to the journal directly, which must therefore outlive it.
        ~Lock() override { journal_.push_back("release lock"); }

    private:
        Journal& journal_;
    };

    explicit FakeLocks(Journal& journal) : journal_(journal) {}
    InstanceLockResult Acquire(const std::string& name) override {
        journal_.push_back("lock " + name);
        // Checked first, so it wins when both switches are set. The attempt is already in the
        // journal by then, whatever the outcome.
        if (heldElsewhere) {
            return {nullptr, true, {}};
        }
        // Tests whether a reason is present, not its text: an empty string still refuses the lock.
        if (unavailable) {
            return {nullptr, false, *unavailable};
        }
        return {std::make_unique<Lock>(journal_), false, {}};
    }

    bool heldElsewhere = false;
    std::optional<std::string> unavailable; // why no lock can be had

private:
    Journal& journal_;
};

class FakeRelauncher : public Relauncher {
public:
    explicit FakeRelauncher(Journal& journal) : journal_(journal) {}
    void Relaunch(const std::string& programPath,
                  const std::vector<std::string>& arguments) override {
        // Brackets keep argument borders visible: -i and "two words.ini" become "[-i] [two
        // words.ini]", and an empty argument shows as "[]".
        std::string entry = "relaunch " + programPath;
        for (const auto& argument : arguments) {
            entry += " [" + argument + "]";
        }
        journal_.push_back(entry);
    }

private:
    Journal& journal_;
};

class FakeMessageBoxJournal : public MessageBoxService {
public:
    explicit FakeMessageBoxJournal(Journal& journal) : journal_(journal) {}
    // Returns at once with Ok whichever buttons were offered. An icon other than Error or Warning
    // is journaled as an info box.
    MessageBoxAnswer Show(MessageBoxIcon icon, std::string_view text, MessageBoxButtons) override {
        const char* kind = icon == MessageBoxIcon::Error     ? "error box: "
                           : icon == MessageBoxIcon::Warning ? "warning box: "
                                                             : "info box: ";
        journal_.push_back(kind + std::string(text));
        return MessageBoxAnswer::Ok;
    }

private:
    Journal& journal_;
};

// A main window that records its life and may ask for a restart, as the Restart command does.
class FakeMainWindows : public MainWindowFactory {
public:
    explicit FakeMainWindows(Journal& journal) : journal_(journal) {}

    std::unique_ptr<MainWindow> Create(CnkMidiApp& app) override {
        // Records the flag as a number at creation, which shows whether a value left by an earlier
        // window is still set.
        journal_.push_back("create window, restart flag " + std::to_string(app.RestartRequested));
        return std::make_unique<Window>(*this, app);
    }

    bool requestRestart = false;

private:
    // Refers back to the factory for the journal and the restart choice, so the factory must
    // outlive its windows.
    class Window : public MainWindow {
    public:
        Window(FakeMainWindows& owner, CnkMidiApp& app) : owner_(owner), app_(app) {}
        ~Window() override { owner_.journal_.push_back("destroy window"); }
        void SetStartProfile(const std::string& name) override {
            owner_.journal_.push_back("start profile " + name);
        }
        void RunModal() override {
            owner_.journal_.push_back("run window on " + app_.Ini().Path());
            // Overwrites the flag in both directions, and reads requestRestart only now: a test
            // can still change it after Create, and false clears an earlier request.
            app_.RestartRequested = owner_.requestRestart;
        }

    private:
        FakeMainWindows& owner_;
        CnkMidiApp& app_;
    };

    Journal& journal_;
};

} // namespace nkmidi::test
