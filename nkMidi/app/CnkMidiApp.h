// The application object: everything before the main window exists and after it is gone.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/ConfigLocation.h"
#include "app/InstanceChannel.h"
#include "app/MainWindow.h"
#include "app/PlatformServices.h"
#include "base/MessageBoxService.h"
#include "config/IniAccess.h"
#include "config/IniFile.h"
#include "config/IniNameTable.h"
#include "config/SaveFailureNotice.h"

namespace nkmidi {

inline constexpr const char* kInstanceLockName = "nkMidi";

// The process exit codes, as the manual page lists them.
enum ExitCodes : int {
    kExitNormal = 0,
    // --status: the running instance has something that needs attention, or does not answer.
    kExitNeedsAttention = 1,
    kExitCommandLineError = 2,
    kExitUnknownProfile = 3,
    kExitAnotherInstance = 4,
    // Started without a desktop and without usable settings: the settings dialog that would ask
    // for them has nobody to answer it.
    kExitNoUsableSettings = 5,
    // --status: no instance runs on the settings file.
    kExitNoInstance = 6,
};

struct AppServices {
    FolderSystem& Folders;
    MessageBoxService& MessageBoxes;
    InstanceLockService& Locks;
    Relauncher& Relaunch;
    MainWindowFactory& MainWindows;
    // Where the answers to --help and --version are printed: standard output of a start from a
    // terminal or without a desktop. Null where a message box shows them.
    std::ostream* Terminal;
    // The version of the link library in use, for --version.
    std::function<std::string()> LibraryVersion;
    // The other starts of the program: --status and a second start ask the running instance
    // through it. Null: nothing is asked.
    InstanceChannel* Instances = nullptr;
    // Where --status prints its answer; null where a box shows it.
    std::function<std::ostream*()> StatusOutput;
};

class CnkMidiApp {
public:
    explicit CnkMidiApp(AppServices services)
        : services_(services), saveFailures_([this](const std::string& text) {
              services_.MessageBoxes.Show(MessageBoxIcon::Warning, text);
          }) {}

    // Start-up, from the process's argument vector (its first element is the program). Runs
    // the main window to its end when nothing stops it earlier, and always gives false: the
    // application does not go on to a message loop of its own.
    bool InitInstance(const std::vector<std::string>& argv);

    // Exit step: releases the single-instance lock, relaunches after a Restart, and gives
    // ExitCode.
    int ExitInstance();

    // Shows the usage text: with an error line above it and the error icon, or alone with
    // the information icon.
    void ShowUsage(const std::optional<std::string>& errorLine = std::nullopt);

    // Told by a settings dialog that nobody can answer (a run without a desktop): the start
    // without usable settings then ends with kExitNoUsableSettings rather than as an Exit.
    void NoteUnansweredSettingsDialog() { settingsDialogUnanswered_ = true; }

    // Valid from the building of the ini name table on (before the main window exists).
    IniAccess& Ini() { return *ini_; }
    MessageBoxService& MessageBoxes() { return services_.MessageBoxes; }

    std::string IniPath;
    std::string ProgramFolder; // ends in a separator
    std::string ProgramPath;
    std::string ConfigFolder; // ends in "cfg" and a separator
    // Where the event log is kept; empty when the platform gives no folder for it.
    std::string LogFolder;
    std::unique_ptr<InstanceLock> InstanceMutex;
    int ExitCode = 1;
    bool RestartRequested = false;

private:
    // Steps of InitInstance; those giving a flag give false when start-up ends there.
    void ResolveDefaultLocation();
    void CreateDefaultFolders();
    void ApplyLocationOptions(const std::string& alternateAppdata, const std::string& alternateIni,
                              bool createFolders = true);
    bool TakeInstanceLock();
    // A second start: the running instance of the same settings file is asked to come forward.
    bool RunningInstanceCameForward();
    // --status: asks the running instance and prints its answer.
    void QueryStatus();
    bool ReportUnreadableIni(const std::string& profile);
    bool CheckStartProfile(const std::string& profile);
    void RunMainWindow(const std::string& startProfile);
    std::string UsageText() const;
    // An answer to --help or --version: printed when there is a terminal, else in a box.
    void Answer(const std::string& text);

    AppServices services_;
    std::vector<std::string> arguments_; // as received, for the relaunch
    ConfigLocation location_;
    IniNameTable names_;
    SaveFailureNotice saveFailures_;
    std::unique_ptr<IniFile> iniFile_;
    std::unique_ptr<IniAccess> ini_;
    bool dataFolderGiven_ = false;
    bool settingsDialogUnanswered_ = false;
};

} // namespace nkmidi
