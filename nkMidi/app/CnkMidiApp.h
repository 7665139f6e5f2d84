// The application object: everything before the main window exists and after it is gone.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ConfigLocation.h"
#include "app/MainWindow.h"
#include "app/PlatformServices.h"
#include "base/MessageBoxService.h"
#include "config/IniAccess.h"
#include "config/IniFile.h"
#include "config/IniNameTable.h"
#include "config/SaveFailureNotice.h"

namespace nkmidi {

inline constexpr const char* kInstanceLockName = "nkMidi";

struct AppServices {
    FolderSystem& Folders;
    MessageBoxService& MessageBoxes;
    InstanceLockService& Locks;
    Relauncher& Relaunch;
    MainWindowFactory& MainWindows;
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

    // Valid from the building of the ini name table on (before the main window exists).
    IniAccess& Ini() { return *ini_; }
    MessageBoxService& MessageBoxes() { return services_.MessageBoxes; }

    std::string IniPath;
    std::string ProgramFolder; // ends in a separator
    std::string ProgramPath;
    std::string ConfigFolder; // ends in "cfg" and a separator
    std::unique_ptr<InstanceLock> InstanceMutex;
    int ExitCode = 1;
    bool RestartRequested = false;

private:
    // Steps of InitInstance; those giving a flag give false when start-up ends there.
    void ResolveDefaultLocation();
    void ApplyLocationOptions(const std::string& alternateAppdata, const std::string& alternateIni);
    bool TakeInstanceLock();
    bool ReportUnreadableIni(const std::string& profile);
    bool CheckStartProfile(const std::string& profile);
    void RunMainWindow(const std::string& startProfile);

    AppServices services_;
    std::vector<std::string> arguments_; // as received, for the relaunch
    ConfigLocation location_;
    IniNameTable names_;
    SaveFailureNotice saveFailures_;
    std::unique_ptr<IniFile> iniFile_;
    std::unique_ptr<IniAccess> ini_;
};

} // namespace nkmidi
