/*
 * Takes the program from its command line to its exit code. InitInstance first answers help,
 * version, errors and a status query, which create no folders and take no lock. For a real start
 * it settles the settings file, takes the instance lock, opens the file, checks the start profile
 * and runs the main window until it closes. It returns false on every path, because the work is
 * done by then; the outcome is in ExitCode. ExitInstance comes afterwards: it frees the lock,
 * relaunches if that was requested and hands back the code.
 */
#include "app/CnkMidiApp.h"

#include "app/AboutBox.h"
#include "app/CommandLine.h"
#include "app/StatusReport.h"
#include "config/Profiles.h"
#include "res/Strings.h"

namespace nkmidi {

namespace {

// Keeps the trailing separator: with "/" as separator, "/opt/midi/nkMidi" gives "/opt/midi/". A
// path without a separator gives an empty folder.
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

// Which profiles the file holds, for a start profile that is none of them.
std::string ExistingProfilesLine(const IniAccess& ini, const std::string& iniPath) {
    std::string names;
    for (int n = 1; n <= kProfileCount; ++n) {
        const std::string name = ReadProfileName(ini, n);
        if (!name.empty()) {
            // The conditional supplies the opening quote, preceded by a comma from the second name
            // on, so that A and B give "A", "B". Numbers without a name are skipped.
            names += (names.empty() ? "\"" : ", \"") + name + "\"";
        }
    }
    return names.empty() ? FormatString("There are no profiles in %s yet.", {iniPath})
                         : FormatString("The profiles in %s: %s.", {iniPath, names});
}

} // namespace

bool CnkMidiApp::InitInstance(const std::vector<std::string>& argv) {
    // The first argument is the program itself and is dropped; with an empty argv, begin() + 1
    // would lie past the end. ExitInstance passes the rest on at a relaunch.
    if (!argv.empty()) {
        arguments_.assign(argv.begin() + 1, argv.end());
    }
    ProgramPath = services_.Folders.ProgramPath();
    ProgramFolder = FolderOf(ProgramPath);
    // Comes before the command line is parsed, since the usage text names the data root from
    // location_.
    ResolveDefaultLocation();

    // Nothing is created for a command line that does not start the program.
    const CommandLineResult commandLine = ParseCommandLine(arguments_);
    switch (commandLine.Action) {
    case CommandLineAction::ShowHelp:
        Answer(UsageText());
        ExitCode = kExitNormal;
        return false;
    case CommandLineAction::ShowVersion:
        Answer(ProgramVersionLine() + "\n" + LibraryVersionLine(services_.LibraryVersion()));
        ExitCode = kExitNormal;
        return false;
    case CommandLineAction::Error:
        ShowUsage(commandLine.ErrorLine);
        ExitCode = kExitCommandLineError;
        return false;
    case CommandLineAction::Run:
        break;
    }
    const CommandLineOptions& options = commandLine.Options;
    if (options.Status) {
        // The location options count for a query too, because the running instance is asked for by
        // its IniPath. The false keeps the query from creating folders.
        ApplyLocationOptions(options.AlternateAppdata, options.AlternateIni, false);
        QueryStatus();
        return false;
    }
    // Has to precede ApplyLocationOptions, which changes location_; the default folders are thus
    // created even when the options lead elsewhere.
    CreateDefaultFolders();
    ApplyLocationOptions(options.AlternateAppdata, options.AlternateIni);

    // Only after IniPath is final, since an instance that already holds the lock is asked to come
    // forward by that path.
    if (!options.MultiInstance && !TakeInstanceLock()) {
        return false;
    }
    LogFolder = services_.Folders.LogFolder().value_or("");
    // ini_ is built on names_ and *iniFile_, so both must exist first. The notice is attached
    // before ini_ gives anyone a way to write.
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
    dataFolderGiven_ = dataFolder.has_value();
    location_ = DefaultConfigLocation(dataFolder, ProgramFolder);
    ConfigFolder = location_.ConfigFolder;
    IniPath = location_.IniPath;
}

void CnkMidiApp::CreateDefaultFolders() {
    // Without a data folder from the system, only the configuration folder is created, and
    // BaseFolder is left alone.
    if (dataFolderGiven_) {
        CreateFolderPath(location_.BaseFolder, services_.Folders);
    }
    CreateFolderPath(location_.ConfigFolder, services_.Folders);
}

void CnkMidiApp::ApplyLocationOptions(const std::string& alternateAppdata,
                                      const std::string& alternateIni, bool createFolders) {
    if (!alternateAppdata.empty()) {
        ApplyAlternateAppdata(location_, alternateAppdata);
        if (createFolders) {
            CreateFolderPath(location_.ConfigFolder, services_.Folders);
        }
    }
    // Applied after the data folder, so that it works on the location already moved. No folder is
    // created for it here. ConfigFolder and IniPath are copies of the fields of location_ and have
    // to be refreshed after a change.
    ApplyAlternateIni(location_, alternateIni);
    ConfigFolder = location_.ConfigFolder;
    IniPath = location_.IniPath;
}

bool CnkMidiApp::TakeInstanceLock() {
    InstanceLockResult result = services_.Locks.Acquire(kInstanceLockName);
    InstanceMutex = std::move(result.Lock);
    // Three outcomes: a lock, one held by another instance, or neither because locking itself
    // failed. The last only warns and lets the program run; a held lock ends the start. A lock
    // that was taken stays in InstanceMutex until ExitInstance.
    if (!InstanceMutex && !result.AlreadyHeld) {
        services_.MessageBoxes.Show(
            MessageBoxIcon::Warning,
            FormatString("No single-instance lock could be taken (%s).\n\nnkMidi runs, but "
                         "another instance started the same way would not be refused.",
                         {result.Problem}));
        return true;
    }
    if (result.AlreadyHeld) {
        if (!RunningInstanceCameForward()) {
            services_.MessageBoxes.Show(MessageBoxIcon::Error,
                                        LoadString(IdsAnotherInstanceRunning));
        }
        ExitCode = kExitAnotherInstance;
        return false;
    }
    return true;
}

// The one that holds the lock may run on another settings file: then none answers for this
// one, and the box tells how to run several.
bool CnkMidiApp::RunningInstanceCameForward() {
    if (services_.Instances == nullptr) {
        return false;
    }
    const InstanceAnswer answer =
        services_.Instances->Ask(IniPath, InstanceRequest::ComeForward, kInstanceAnswerTimeout);
    // Being answered is not enough: any text other than the agreed one counts as not having come
    // forward, and the caller then shows its box.
    return answer.Result == InstanceAnswer::Outcome::Answered &&
           answer.Text == kComingForwardAnswer;
}

void CnkMidiApp::QueryStatus() {
    // Without an instance service this default answer goes through the switch below as it is, so
    // its default Result decides the text and the exit code.
    InstanceAnswer answer;
    if (services_.Instances != nullptr) {
        answer = services_.Instances->Ask(IniPath, InstanceRequest::Status, kInstanceAnswerTimeout);
    }
    std::string text;
    bool well = false;
    switch (answer.Result) {
    case InstanceAnswer::Outcome::Answered: {
        const StatusAnswer status = ParseStatusAnswer(answer.Text);
        if (status.Valid) {
            text = status.Printed;
            well = status.Well;
            // A valid answer gives the normal code only if all is well there. An answer that
            // cannot be parsed, or none from an instance that is there, counts as needing
            // attention; having no instance has a code of its own.
            ExitCode = well ? kExitNormal : kExitNeedsAttention;
        } else {
            text = FormatString("The nkMidi on %s gave an answer that is not a state.", {IniPath});
            ExitCode = kExitNeedsAttention;
        }
        break;
    }
    case InstanceAnswer::Outcome::NoInstance:
        text = FormatString("No nkMidi runs on %s.", {IniPath});
        if (!answer.Text.empty()) {
            text += FormatString(" (%s)", {answer.Text});
        }
        ExitCode = kExitNoInstance;
        break;
    case InstanceAnswer::Outcome::NoAnswer:
        text = FormatString("The nkMidi on %s does not answer", {IniPath}) +
               (answer.Text.empty() ? std::string(".") : FormatString(": %s.", {answer.Text}));
        ExitCode = kExitNeedsAttention;
        break;
    }
    // One line end is written after the text below, so those it brings along are removed first.
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    // Both the function and the stream it gives may be missing; the answer then goes to a message
    // box, whose icon shows whether all is well.
    std::ostream* output = services_.StatusOutput ? services_.StatusOutput() : nullptr;
    if (output != nullptr) {
        *output << text << '\n';
        output->flush();
    } else {
        services_.MessageBoxes.Show(well ? MessageBoxIcon::Information : MessageBoxIcon::Warning,
                                    text);
    }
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
    // Without a start profile the program runs on after the box. With one it stops, because the
    // profile cannot be verified, and uses the same exit code as for an unknown profile.
    if (!profile.empty()) {
        ExitCode = kExitUnknownProfile;
        return false;
    }
    return true;
}

bool CnkMidiApp::CheckStartProfile(const std::string& profile) {
    // Profiles are numbered from 1, so 0 means that no profile has this name.
    if (FindProfileByName(*ini_, profile) != 0) {
        return true;
    }
    services_.MessageBoxes.Show(
        MessageBoxIcon::Error,
        FormatString("Unknown profile: \"%s\"\n\nThe profiles are created in the settings "
                     "dialog (Save as).",
                     {profile}) +
            "\n" + ExistingProfilesLine(*ini_, IniPath));
    ExitCode = kExitUnknownProfile;
    return false;
}

void CnkMidiApp::RunMainWindow(const std::string& startProfile) {
    // Cleared before the window exists, so that a request found by ExitInstance comes from this
    // run.
    RestartRequested = false;
    std::unique_ptr<MainWindow> window = services_.MainWindows.Create(*this);
    if (!startProfile.empty()) {
        // Handed over before RunModal, which returns only when the window is done.
        window->SetStartProfile(startProfile);
    }
    window->RunModal();
    ExitCode = settingsDialogUnanswered_ ? kExitNoUsableSettings : kExitNormal;
}

int CnkMidiApp::ExitInstance() {
    // The lock goes first, so that the relaunched program can take it.
    InstanceMutex.reset();
    if (RestartRequested) {
        // The same arguments lead the new process to the same settings file and start profile.
        services_.Relaunch.Relaunch(ProgramPath, arguments_);
    }
    return ExitCode;
}

std::string CnkMidiApp::UsageText() const {
    return FormatString(LoadString(IdsUsage), {ShownFolder(location_.DataRoot)});
}

// Needs a line end added only for the terminal; without a terminal the text goes to a message box.
void CnkMidiApp::Answer(const std::string& text) {
    if (services_.Terminal != nullptr) {
        *services_.Terminal << text << '\n';
        services_.Terminal->flush();
    } else {
        services_.MessageBoxes.Show(MessageBoxIcon::Information, text);
    }
}

void CnkMidiApp::ShowUsage(const std::optional<std::string>& errorLine) {
    const std::string usage = UsageText();
    if (errorLine) {
        // Unlike Answer, this uses a message box even when there is a terminal.
        services_.MessageBoxes.Show(MessageBoxIcon::Error, *errorLine + "\n\n" + usage);
    } else {
        services_.MessageBoxes.Show(MessageBoxIcon::Information, usage);
    }
}

} // namespace nkmidi
