#include "app/CnkMidiApp.h"

#include "app/CommandLine.h"
#include "config/Profiles.h"
#include "res/Strings.h"

namespace nkmidi {

namespace {

std::string FolderOf(const std::string& path) {
    const auto separator = path.rfind(kPathSeparator);
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}

// A folder as a user writes it: without its trailing separator, unless it is the root.
std::string ShownFolder(std::string folder) {
    if (folder.size() > 1 && folder.back() == kPathSeparator) {
        folder.pop_back();
    }
    return folder;
}

} // namespace

bool CnkMidiApp::InitInstance(const std::vector<std::string>& argv) {
    if (!argv.empty()) {
        arguments_.assign(argv.begin() + 1, argv.end());
    }
    ProgramPath = services_.Folders.ProgramPath();
    ProgramFolder = FolderOf(ProgramPath);
    ResolveDefaultLocation();

    const CommandLineResult commandLine = ParseCommandLine(arguments_);
    if (commandLine.Action == CommandLineAction::ShowHelp) {
        ShowUsage();
        ExitCode = 0;
        return false;
    }
    if (commandLine.Action == CommandLineAction::Error) {
        ShowUsage(commandLine.ErrorLine);
        ExitCode = 2;
        return false;
    }
    const CommandLineOptions& options = commandLine.Options;
    ApplyLocationOptions(options.AlternateAppdata, options.AlternateIni);

    if (!options.MultiInstance && !TakeInstanceLock()) {
        return false;
    }
    names_ = BuildIniNameTable();
    iniFile_ = std::make_unique<IniFile>(IniPath);
    iniFile_->SetSaveFailureNotice(&saveFailures_);
    ini_ = std::make_unique<IniAccess>(names_, *iniFile_);

    if (!ReportUnreadableIni(options.Profile)) {
        return false;
    }
    if (!options.Profile.empty() && !CheckStartProfile(options.Profile)) {
        return false;
    }
    RunMainWindow(options.Profile);
    return false;
}

void CnkMidiApp::ResolveDefaultLocation() {
    const auto dataFolder = services_.Folders.ApplicationDataFolder();
    location_ = DefaultConfigLocation(dataFolder, ProgramFolder);
    if (dataFolder) {
        CreateFolderPath(location_.BaseFolder, services_.Folders);
    }
    CreateFolderPath(location_.ConfigFolder, services_.Folders);
    ConfigFolder = location_.ConfigFolder;
    IniPath = location_.IniPath;
}

void CnkMidiApp::ApplyLocationOptions(const std::string& alternateAppdata,
                                      const std::string& alternateIni) {
    if (!alternateAppdata.empty()) {
        ApplyAlternateAppdata(location_, alternateAppdata);
        CreateFolderPath(location_.ConfigFolder, services_.Folders);
    }
    ApplyAlternateIni(location_, alternateIni);
    ConfigFolder = location_.ConfigFolder;
    IniPath = location_.IniPath;
}

bool CnkMidiApp::TakeInstanceLock() {
    InstanceLockResult result = services_.Locks.Acquire(kInstanceLockName);
    InstanceMutex = std::move(result.Lock);
    if (!InstanceMutex && !result.AlreadyHeld) {
        services_.MessageBoxes.Show(
            MessageBoxIcon::Warning,
            FormatString("No single-instance lock could be taken (%s).\n\nnkMidi runs, but "
                         "another instance started the same way would not be refused.",
                         {result.Problem}));
        return true;
    }
    if (result.AlreadyHeld) {
        services_.MessageBoxes.Show(MessageBoxIcon::Error, LoadString(IdsAnotherInstanceRunning));
        ExitCode = 4;
        return false;
    }
    return true;
}

// A settings file that exists but cannot be read would give the defaults in silence, or make a
// start profile look unknown; the user is told which file and why instead.
bool CnkMidiApp::ReportUnreadableIni(const std::string& profile) {
    const std::optional<std::string> problem = iniFile_->ReadProblem();
    if (!problem) {
        return true;
    }
    std::string text =
        FormatString("Cannot read the settings file \"%s\": %s.", {IniPath, *problem});
    if (!profile.empty()) {
        text += FormatString("\n\nThe profile \"%s\" cannot be looked up in it.", {profile});
    }
    services_.MessageBoxes.Show(MessageBoxIcon::Error, text);
    if (!profile.empty()) {
        ExitCode = 3;
        return false;
    }
    return true;
}

bool CnkMidiApp::CheckStartProfile(const std::string& profile) {
    if (FindProfileByName(*ini_, profile) != 0) {
        return true;
    }
    services_.MessageBoxes.Show(
        MessageBoxIcon::Error,
        FormatString("Unknown profile: \"%s\"\n\nThe profiles are created in the settings "
                     "dialog (Save as).",
                     {profile}));
    ExitCode = 3;
    return false;
}

void CnkMidiApp::RunMainWindow(const std::string& startProfile) {
    RestartRequested = false;
    std::unique_ptr<MainWindow> window = services_.MainWindows.Create(*this);
    if (!startProfile.empty()) {
        window->SetStartProfile(startProfile);
    }
    window->RunModal();
    ExitCode = 0;
}

int CnkMidiApp::ExitInstance() {
    // The lock goes first, so that the relaunched program can take it.
    InstanceMutex.reset();
    if (RestartRequested) {
        services_.Relaunch.Relaunch(ProgramPath, arguments_);
    }
    return ExitCode;
}

void CnkMidiApp::ShowUsage(const std::optional<std::string>& errorLine) {
    const std::string usage = FormatString(LoadString(IdsUsage), {ShownFolder(location_.DataRoot)});
    if (errorLine) {
        services_.MessageBoxes.Show(MessageBoxIcon::Error, *errorLine + "\n\n" + usage);
    } else {
        services_.MessageBoxes.Show(MessageBoxIcon::Information, usage);
    }
}

} // namespace nkmidi
