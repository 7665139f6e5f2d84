/*
 * Brings the main window up, feeds each window message, timer and menu command to the part that
 * handles it, and shuts the parts down again. RunModal initialises, runs the modal loop if
 * start-up succeeded, and ends in OnDestroy; AttachSubsystems has to come first, because start-up
 * uses its pointers unchecked. The live settings are one object inside the forwarder that
 * settings_ refers to, so new values are shared at once, but the link, the inputs and the COM port
 * follow them when restarted. Problems are polled: UpdateTip asks the parts what is wrong and sets
 * tip, icon and balloon from that, so a handler that may change a part's state calls it
 * afterwards.
 */
#include "app/CnkMidiDlg.h"

#include "app/AboutBox.h"
#include "app/ConfigLocation.h"
#include "app/StatusReport.h"
#include "base/MessageBoxService.h"
#include "base/WindowMessages.h"
#include "config/IniAccess.h"
#include "config/SaveFailureNotice.h"
#include "config/SettingsStore.h"
#include "midi/MidiDeviceNames.h"
#include "res/ControlIds.h"
#include "res/Strings.h"
#include "switches/SwitchEvent.h"

namespace nkmidi {

namespace {
constexpr unsigned HideAfterMilliseconds = 5000;
constexpr unsigned ActivityMilliseconds = 5000;
constexpr unsigned RescanAfterTriggerMilliseconds = 1000;
constexpr unsigned RescanRetryMilliseconds = 2000;
// With the two delays above, the first rescan comes 1 s after the last trigger and up to five more
// follow at 2 s intervals, so the last attempt is 11 s after the trigger.
constexpr int RescanRetriesAfterTrigger = 5;
constexpr unsigned LookForTrayMilliseconds = 3000;
constexpr unsigned LogFlushMilliseconds = 1000;
constexpr unsigned TellAwaitedAfterMilliseconds = 1000;
// Why nothing is forwarded before the settings are valid, as --status and the monitor name it.
constexpr const char* kNoValidSettings = "no valid settings yet";
// Both lists hold the same four frames in the same order; UpdateTip exchanges one list for the
// other when attention is raised or mended.
const std::vector<int> kPlainIcons = {IconFrame0, IconFrame45, IconFrame90, IconFrame135};
const std::vector<int> kWarningIcons = {IconFrame0Warning, IconFrame45Warning, IconFrame90Warning,
                                        IconFrame135Warning};

// The attention text of a port whose switches are not read; 0 while they are.
int ComPortAttentionText(ComPortProblem problem) {
    // The switch has no default label, so a compiler that warns about unhandled enumerators points
    // here when ComPortProblem grows. GatherProblems takes the 0 as nothing to report.
    switch (problem) {
    case ComPortProblem::Missing:
        return IdsAttentionComMissing;
    case ComPortProblem::Lost:
        return IdsAttentionComLost;
    case ComPortProblem::Refused:
        return IdsAttentionComRefused;
    case ComPortProblem::NoModemLines:
        return IdsAttentionComNoModemLines;
    case ComPortProblem::None:
        break;
    }
    return 0;
}

} // namespace

// parts_ is declared before the references and the forwarder, so it is already filled when they
// are bound to it. Moving it further down in the class would bind them to an unconstructed member.
CnkMidiDlg::CnkMidiDlg(MainWindowParts parts)
    : parts_(std::move(parts)), view_(parts_.View), target_(parts_.Target), tray_(parts_.Tray) {
    tray_.SetOwner(this);
    forwarder_.SetSendingListener(this);
    forwarder_.SetLinkWatch(parts_.Watch);
    // Without a log folder both optionals stay empty and the log functions do nothing. The writer
    // is made first because the log is built on it, and the member order in the class destroys the
    // log before the writer.
    if (!parts_.LogFolder.empty()) {
        logWriter_.emplace(EventLogPath(parts_.LogFolder, parts_.Ini.Path(), kPathSeparator),
                           SystemLogFiles());
        // The log is on unless the settings file turns it off: a missing entry reads as 1.
        log_.emplace(record_, *logWriter_, parts_.Ini.ReadIniInt(IniLog, IniLogEnable, 1) != 0);
    }
}

// OnDestroy does its work once, so after a finished RunModal the call here has no effect;
// otherwise it closes the parts while the members still exist. The tray object is not owned by the
// window and must not keep a pointer to it.
CnkMidiDlg::~CnkMidiDlg() {
    OnDestroy();
    tray_.SetOwner(nullptr);
}

void CnkMidiDlg::AttachSubsystems(MidiDevices& midi, ComSwitches& com,
                                  SettingsDialogRunner& dialog) {
    // midi_ doubles as the sign that the subsystems are attached: OnDestroy and GatherProblems
    // test it alone, and com_ is set together with it.
    midi_ = &midi;
    com_ = &com;
    settingsDialog_ = &dialog;
}

void CnkMidiDlg::RunModal() {
    bool started = false;
    {
        // Start-up counts as a running handler, so a command that arrives through the settings
        // dialog's loop is seen as coming from under a modal window. The scope must close before
        // Loop.Run, or the depth would stay at 1 and About, Settings and the profiles would be
        // refused for the whole run.
        const HandlerScope handler(*this);
        started = OnInitDialog();
    }
    if (started) {
        view_.Show();
        parts_.Loop.Run();
    }
    OnDestroy();
}

// Gives true when the modal loop should run. With valid settings the parts are started right here;
// without them the settings dialog has to supply some first, and SettingsCommand then starts the
// parts.
bool CnkMidiDlg::OnInitDialog() {
    NoteInLog("nkMidi " + std::string(LoadString(IdsProgramVersion)) + " started on " +
              parts_.Ini.Path());
    if (log_) {
        target_.SetTimer(TimerLogFlush, LogFlushMilliseconds);
    }
    view_.SetTitle("nkMidi");
    view_.PlaceAboutIcon();
    const bool inTray = tray_.CreateTrayIcon(IconProgram);
    // A desktop that can show icons but has no place for one now gets a warning, and the timer
    // runs in either case, since the area may come or go later. A platform without icons gets
    // neither.
    if (tray_.CanShowIcons()) {
        if (!inTray) {
            Tell(std::string(LoadString(IdsNoNotificationArea)), BalloonKind::Warning);
        }
        target_.SetTimer(TimerLookForTray, LookForTrayMilliseconds);
    }
    tray_.SetAnimationFrames(kPlainIcons);
    tray_.SetDefaultMenuItem(CmdSettings);
    view_.ShowVersions(ProgramVersionLine(), LibraryVersionLine(parts_.LibraryVersion()));

    midi_->EnumerateMidiInputs();
    settings_ = LoadSettings(parts_.Ini);
    const bool startProfileApplied =
        ApplyStartProfile(parts_.Ini, StartProfile, settings_, currentProfile_);
    // The profile in use is derived from the settings as they now stand, which replaces the number
    // ApplyStartProfile left.
    currentProfile_ = FindCurrentProfile(parts_.Ini, settings_);
    UpdateProfileMenu();
    settingsReady_ = CheckProfileValues(ProfileValuesOf(settings_)) == 0;
    // A start profile is written to the settings file once its values pass the check, so an
    // invalid one does not replace what is stored.
    if (startProfileApplied && settingsReady_) {
        nkmidi::SaveSettings(parts_.Ini, settings_);
    }
    if (settingsReady_) {
        ApplyMidiSelection();
        OpenNetwork();
        // Starting the switches may open a box, and the menu must be greyed meanwhile.
        InModal([this] { com_->StartComSwitchesAtStartup(); });
        UpdateTip();
        target_.SetTimer(TimerHideWindow, HideAfterMilliseconds);
        return true;
    }
    // Blocks until the dialog closes. An OK has gone through TakeSettings by then, which is what
    // sets settingsReady_.
    SettingsCommand();
    if (settingsReady_) {
        target_.SetTimer(TimerHideWindow, HideAfterMilliseconds);
        // An Exit chosen while the dialog was up has set ended_: the settings are kept, but the
        // loop is not entered.
        return !ended_;
    }
    PostToSettingsDialog(WmCommand, IdcCancel, 0);
    target_.KillTimer(TimerHideWindow);
    // The loop has not been started yet, so there is nothing to end; the flag alone makes
    // HasMainWindow give false.
    ended_ = true;
    return false;
}

std::intptr_t CnkMidiDlg::HandleMessage(unsigned message, std::uintptr_t wParam,
                                        std::intptr_t lParam) {
    // A message that comes while another handler runs was dispatched by the loop of a modal
    // window that handler opened.
    const bool underModal = handlerDepth_ > 0;
    // The depth is raised after underModal has been read. The other way round it would be at least
    // 1 for each message, and window-opening commands would be refused.
    const HandlerScope handler(*this);
    switch (message) {
    case WmTimer:
        OnTimer(static_cast<unsigned>(wParam));
        return 0;
    case WmCommand:
        OnCommand(static_cast<int>(wParam & 0xFFFF), underModal);
        return 0;
    case MsgMidiData:
        midi_->DrainMidiQueue(static_cast<int>(wParam));
        return 0;
    case MsgNetworkMessage:
        return 0;
    case MsgComSwitchChange:
        // A message that does not decode to a switch event is dropped.
        if (const auto event = DecodeSwitchEvent(wParam, lParam)) {
            // A mute that cannot even be queued fails within the event.
            const bool muteFailed = com_->MuteFailed();
            com_->OnComSwitchChange(*event);
            // UpdateTip asks all the parts, too much work for each switch change, so it runs here
            // just when the mute state has flipped.
            if (com_->MuteFailed() != muteFailed) {
                UpdateTip();
            }
        }
        return 0;
    case MsgComPortLost:
        com_->OnComPortLost();
        UpdateTip();
        return 0;
    case MsgMidiInputClosed:
        midi_->OnMidiInputClosed(static_cast<int>(wParam));
        UpdateTip();
        // The closed device may come back without a device message, so the rescan with its retries
        // is started from here too.
        ScheduleRescan();
        return 0;
    case MsgLinkChanged:
        forwarder_.LinkChangeNotified();
        return 0;
    case MsgMuteResult:
        com_->OnMuteResult(wParam != 0);
        UpdateTip();
        return 0;
    case WmDeviceChange:
        if (wParam == DbtDevNodesChanged || wParam == DbtDeviceArrival ||
            wParam == DbtDeviceRemoveComplete) {
            ScheduleRescan();
        }
        // Device messages that lead to no rescan get the same answer; 1 is TRUE, which by Windows
        // convention grants a request such as a removal.
        return 1;
    default:
        return 0;
    }
}

// Timers repeat until they are killed. The one-shot ones are killed before their work, because
// RescanDevices may set its own timer again and a later kill would remove that retry. The tray and
// log timers are left running.
void CnkMidiDlg::OnTimer(unsigned id) {
    switch (id) {
    case TimerHideWindow:
        target_.KillTimer(TimerHideWindow);
        HideWindow();
        break;
    case TimerLookForTray:
        LookForTray();
        break;
    case TimerLogFlush:
        FlushLog();
        break;
    case TimerActivity:
        target_.KillTimer(TimerActivity);
        tray_.StopIconAnimation();
        break;
    case TimerRescan:
        target_.KillTimer(TimerRescan);
        RescanDevices();
        break;
    case TimerTellAwaited:
        target_.KillTimer(TimerTellAwaited);
        TellAwaited();
        break;
    default:
        break;
    }
}

// A burst of triggers restarts the pending timer each time, so it gives one rescan.
void CnkMidiDlg::ScheduleRescan() {
    rescanRetries_ = RescanRetriesAfterTrigger;
    target_.SetTimer(TimerRescan, RescanAfterTriggerMilliseconds);
}

void CnkMidiDlg::RescanDevices() {
    bool retry = midi_->RescanMidiInputs(settings_.Devices, settings_.DeviceNames);
    // The COM rescan stands left of the || on purpose: with the operands swapped, a MIDI retry
    // would short-circuit the expression and the COM port would not be looked at.
    retry = com_->RescanComSwitches() || retry;
    PostToSettingsDialog(MsgDeviceListsChanged, 0, 0);
    UpdateTip();
    // The count goes down just when a retry is wanted. From 5 it allows five more rounds; the
    // sixth rescan finds 0 and sets no timer, and the next trigger fills the count again.
    if (retry && rescanRetries_-- > 0) {
        target_.SetTimer(TimerRescan, RescanRetryMilliseconds);
    }
}

void CnkMidiDlg::OnCommand(int command, bool underModal) {
    // One modal window at a time: while one is open, the commands that would open another (or
    // change the settings under it) only bring the settings dialog to the front when it is the
    // one; Exit and Restart still end the program.
    const bool opensWindow = command == CmdAbout || command == CmdSettings ||
                             command == CmdCommandLineArguments ||
                             (command >= CmdFirstProfile && command <= CmdLastProfile);
    // The monitor command is not among these, so the monitor can be opened beside a modal window.
    if (opensWindow && (underModal || ModalOpen())) {
        if (command == CmdSettings && settingsDialogOpen_) {
            // With the dialog already open, SettingsCommand takes its early way out and brings
            // that dialog to the front.
            SettingsCommand();
        }
        return;
    }
    if (command >= CmdFirstProfile && command <= CmdLastProfile) {
        InModal([&] {
            // Turns the command into a profile number counted from 1: CmdFirstProfile gives 1,
            // CmdFirstProfile + 2 gives 3. UpdateProfileMenu uses the reverse. The selection calls
            // back into this window to refresh the menu and reopen the link.
            SelectProfile(command - (CmdFirstProfile - 1), parts_.Ini, settings_, currentProfile_,
                          parts_.MessageBoxes, *this);
        });
        return;
    }
    switch (command) {
    case CmdAbout:
        AboutCommand();
        break;
    case CmdMonitor:
        if (monitor_ != nullptr) {
            monitor_->Open();
        }
        break;
    case CmdSettings:
        SettingsCommand();
        break;
    case CmdCommandLineArguments:
        InModal(parts_.ShowUsage);
        break;
    case CmdRestart:
        // The wish is recorded before the end is set off, since the application acts on it once
        // the main window is gone.
        parts_.RequestRestart();
        ExitCommand();
        break;
    case CmdExit:
        ExitCommand();
        break;
    default:
        break;
    }
}

// The about box is the main window itself, shown for 5 s. It is not modal, so the menu stays
// usable, and asking again restarts the 5 s.
void CnkMidiDlg::AboutCommand() {
    view_.Show();
    target_.SetTimer(TimerHideWindow, HideAfterMilliseconds);
}

void CnkMidiDlg::SettingsCommand() {
    if (settingsDialogOpen_) {
        // The open flag is set before the dialog has reported its window, and the handle can
        // outlive the window, so the flag alone is not enough to bring it forward.
        if (SettingsDialogLive()) {
            settingsDialog_->BringToForeground();
        }
        return;
    }
    settingsDialogOpen_ = true;
    UpdateMenuStates();

    // The last value is true when the settings are not valid although something was given, a
    // stored address or a start profile. It is false on a first start, where both are empty.
    SettingsDialogValues dialog{settings_, CombinedVersionLine(parts_.LibraryVersion()),
                                !settingsReady_ &&
                                    (!settings_.BroadcastAddress.empty() || !StartProfile.empty())};
    // An OK the user gave is taken over and saved even when Exit was handled before it came
    // back (its cancel was posted too late); only the devices and the link library are no
    // longer started for a program that is ending.
    if (settingsDialog_->RunModal(dialog)) {
        // SaveSettings writes the live settings, so the chosen values must be taken over before
        // it. After a Cancel this whole block is skipped and the old settings stay in force.
        TakeSettings(dialog.Values);
        SaveSettings();
        if (!ended_) {
            ApplyMidiSelection();
            com_->RestartComSwitchesForSettings();
            OpenNetwork();
        }
    }
    // The order matters: UpdateMenuStates reads the open flag to enable the entries again, and
    // logs and ticks the current profile, so both must be up to date before it runs.
    SettingsDialogWindow = nullptr;
    settingsDialogOpen_ = false;
    currentProfile_ = FindCurrentProfile(parts_.Ini, settings_);
    UpdateMenuStates();
}

// Nothing is checked here, so the caller must hand over valid values. The forwarder sees them at
// once because settings_ refers to its own object; an open link moves to a new address or port
// with OpenNetwork.
void CnkMidiDlg::TakeSettings(const Settings& chosen) {
    settings_ = chosen;
    settingsReady_ = true;
}

void CnkMidiDlg::ExitCommand() {
    // An open settings dialog runs its own loop inside SettingsCommand; the posted cancel makes it
    // return so that the handlers below it can finish.
    PostToSettingsDialog(WmCommand, IdcCancel, 0);
    target_.KillTimer(TimerHideWindow);
    EndDialog();
}

void CnkMidiDlg::EndDialog() {
    // During start-up the main loop is not running yet, and this flag is then what keeps RunModal
    // from entering it.
    ended_ = true;
    parts_.Loop.End();
}

void CnkMidiDlg::OnDestroy() {
    // A main window that never got its subsystems never ran and has nothing to end.
    if (destroyed_ || midi_ == nullptr) {
        return;
    }
    // Set before the parts are closed, so that a second call, from the destructor or from within
    // the closing, does nothing.
    destroyed_ = true;
    forwarder_.CloseLink();
    midi_->CloseAllMidiInputs();
    com_->StopComSwitches();
    if (tray_.CanShowIcons()) {
        target_.KillTimer(TimerLookForTray);
    }
    if (log_) {
        // The last line is noted before the final flush, or it would not reach the file. The tray
        // icon goes after that, because a failing flush shows a balloon on it.
        NoteInLog("nkMidi ended");
        target_.KillTimer(TimerLogFlush);
        FlushLog();
    }
    tray_.RemoveTrayIcon();
}

void CnkMidiDlg::OnLeftButtonDown() {
    target_.KillTimer(TimerHideWindow);
    HideWindow();
}

// OnOK comes here as well: both put the window away and leave the program running.
void CnkMidiDlg::OnCancel() {
    if (view_.IsVisible()) {
        target_.KillTimer(TimerHideWindow);
        HideWindow();
    }
}

void CnkMidiDlg::OnContextMenu() {
    // A right click in the window acts like one on the icon, so the menu can be reached while
    // there is no icon.
    tray_.OnIconNotify(TrayIconId, TrayMouse::RightButtonUp);
}

void CnkMidiDlg::HideWindow() {
    // IsHidden speaks of the tray icon, not of this window.
    if (!tray_.IsHidden()) {
        view_.Hide();
    }
}

void CnkMidiDlg::LookForTray() {
    tray_.CheckNotificationArea();
}

void CnkMidiDlg::OnNotificationAreaLost() {
    Tell(std::string(LoadString(IdsNoNotificationArea)), BalloonKind::Warning);
    // A pending hide would take away the window that is now the way to the program. The state text
    // is set before the window is shown.
    target_.KillTimer(TimerHideWindow);
    ShowStateInWindow();
    view_.Show();
}

void CnkMidiDlg::OnNotificationAreaBack() {
    Tell(std::string(LoadString(IdsInNotificationArea)), BalloonKind::Information);
    ShowStateInWindow();
    if (view_.IsVisible()) {
        target_.SetTimer(TimerHideWindow, HideAfterMilliseconds);
    }
}

void CnkMidiDlg::ShowStateInWindow() {
    // The tip appears in the window just when an icon is possible but missing now. With the icon
    // in place, or on a platform without icons, the text is cleared.
    view_.SetStateText(tray_.IsHidden() && tray_.CanShowIcons() ? tray_.Tip() : std::string());
}

void CnkMidiDlg::PostCommand(int command) {
    target_.Post(WmCommand, static_cast<std::uintptr_t>(command), 0);
}

void CnkMidiDlg::PostNull() {
    target_.Post(WmNull, 0, 0);
}

// The icon moves until 5 s have passed without activity: signals at 0 s and 3 s stop it at 8 s. A
// running animation is not started afresh; its stop is merely put off.
void CnkMidiDlg::SignalActivity() {
    if (tray_.AnimationTimer() != 0) {
        target_.KillTimer(TimerActivity);
    } else {
        tray_.StartIconAnimation();
    }
    target_.SetTimer(TimerActivity, ActivityMilliseconds);
}

void CnkMidiDlg::ShowBalloon(int stringId, std::string_view text, BalloonKind kind) {
    // An information balloon from a part reports a return, so UpdateTip must not add its own that
    // all is mended. A warning leaves the mark as it was.
    toldReturn_ = toldReturn_ || kind == BalloonKind::Information;
    Tell(FormatString(LoadString(stringId), {text}), kind);
}

void CnkMidiDlg::Tell(const std::string& text, BalloonKind kind) {
    NoteInLog(text);
    tray_.ShowBalloon(text, kind);
}

void CnkMidiDlg::NoteInLog(std::string_view text) {
    if (log_) {
        log_->Note(text);
    }
}

void CnkMidiDlg::FlushLog() {
    if (!log_) {
        return;
    }
    if (const std::optional<std::string> problem = log_->Flush()) {
        // Goes straight to the tray, since Tell would also note the text in the log that has just
        // stopped.
        tray_.ShowBalloon(FormatString("The event log stopped (%s). Commands are still sent; the "
                                       "log is kept again from the next start.",
                                       {*problem}),
                          BalloonKind::Warning);
    }
}

void CnkMidiDlg::ShowErrorMessage(std::string_view text) {
    // Noted before the box opens, because the box holds this handler until it is answered.
    NoteInLog(text);
    InModal([&] { parts_.MessageBoxes.Show(MessageBoxIcon::Error, text); });
}

void CnkMidiDlg::InModal(const std::function<void()>& step) {
    // Steps can nest: selecting a profile may reopen the link, whose failure opens a box at depth
    // 2. The menu is greyed on the way from 0 to 1 and released on the way back to 0, so closing
    // the inner box does not enable it too early.
    if (modalDepth_++ == 0) {
        UpdateMenuStates();
    }
    step();
    if (--modalDepth_ == 0) {
        UpdateMenuStates();
    }
}

bool CnkMidiDlg::SettingsDialogLive() const {
    return SettingsDialogWindow != nullptr && target_.IsWindow(SettingsDialogWindow);
}

void CnkMidiDlg::PostToSettingsDialog(unsigned message, std::uintptr_t wParam,
                                      std::intptr_t lParam) {
    if (SettingsDialogLive()) {
        target_.PostTo(SettingsDialogWindow, message, wParam, lParam);
    }
}

void CnkMidiDlg::ApplyMidiSelection() {
    midi_->ApplyMidiSelection(settings_.Devices, settings_.DeviceNames);
    // Must be set before UpdateTip, because GatherProblems reports nothing until the devices were
    // started. The timer leaves the inputs 1 s before what is still missing gets named.
    devicesStarted_ = true;
    // A slot the selection leaves out needs no attention, one it adds may.
    UpdateTip();
    target_.SetTimer(TimerTellAwaited, TellAwaitedAfterMilliseconds);
}

void CnkMidiDlg::SaveSettings() {
    // The qualification is needed: the member of the same name hides the free function.
    nkmidi::SaveSettings(parts_.Ini, settings_, SaveFailureText);
}

void CnkMidiDlg::UpdateProfileMenu() {
    // loggedProfile_ starts at -1, so the first call logs a line even when no profile is in use
    // (0). Later calls log on a change alone, though the menu is refreshed far more often.
    if (currentProfile_ != loggedProfile_) {
        NoteInLog(currentProfile_ != 0
                      ? FormatString("Profile \"%s\" in use",
                                     {ReadProfileName(parts_.Ini, currentProfile_)})
                      : std::string("No profile in use"));
        loggedProfile_ = currentProfile_;
    }
    UpdateTip();
    for (int n = 1; n <= kProfileCount; ++n) {
        const int command = CmdFirstProfile - 1 + n;
        // An entry without a name stays in the menu but is disabled and unticked.
        const bool named = !ReadProfileName(parts_.Ini, n).empty();
        tray_.SetMenuItemText(command, ProfileDisplayName(parts_.Ini, n));
        tray_.SetMenuItemEnabled(command, named && !ModalOpen());
        tray_.SetMenuItemChecked(command, named && n == currentProfile_);
    }
}

void CnkMidiDlg::UpdateMenuStates() {
    UpdateProfileMenu();
    tray_.SetMenuItemEnabled(CmdAbout, !ModalOpen());
    tray_.SetMenuItemEnabled(CmdSettings, !ModalOpen());
    tray_.SetMenuItemEnabled(CmdCommandLineArguments, !ModalOpen());
}

// The profile selection hands the live settings' own address and port, which the forwarder
// opens the link with. A new profile is a new set-up: what it misses is told.
void CnkMidiDlg::RestartNetwork(const std::string&, std::int32_t) {
    OpenNetwork();
    if (devicesStarted_) {
        target_.SetTimer(TimerTellAwaited, TellAwaitedAfterMilliseconds);
    }
}

void CnkMidiDlg::OpenNetwork() {
    const std::string socketProblem = forwarder_.OpenLink(target_.Handle(), MsgNetworkMessage);
    // An empty text means the link is open, and forgetting the old problem lets the same one be
    // told again if it returns. While it persists, reopening with the same text shows no second
    // box.
    if (socketProblem.empty()) {
        toldSocketProblem_.clear();
    } else if (socketProblem != toldSocketProblem_) {
        toldSocketProblem_ = socketProblem;
        ShowErrorMessage(FormatString(LoadString(IdsSocketNotOpened),
                                      {std::to_string(settings_.Port), socketProblem}));
    }
    NoteInLog(FormatString("Commands go to %s, port %s",
                           {settings_.BroadcastAddress, std::to_string(settings_.Port)}));
    UpdateTip();
}

// The state of each part, then what needs attention, as --status prints it. The monitor asks
// four times a second: nothing here reads a file.
std::vector<std::string> CnkMidiDlg::StateLines() const {
    const LiveFacts live = CurrentLiveFacts();
    std::vector<std::string> lines = StatusStateLines(live);
    for (std::string& problem : AttentionLines(live.Attention)) {
        lines.push_back(std::move(problem));
    }
    return lines;
}

bool CnkMidiDlg::ResendEvent(std::uint64_t number) {
    // True says that the forwarder gave a result for the number; the result itself is not looked
    // at.
    return forwarder_.Resend(number).has_value();
}

std::string CnkMidiDlg::LogFolder() const {
    return parts_.LogFolder;
}

bool CnkMidiDlg::LogEnabled() const {
    return log_ && log_->Enabled();
}

void CnkMidiDlg::SetLogEnabled(bool on) {
    if (!log_) {
        return;
    }
    // The operator's own choice: a save that fails says so each time.
    IniChanges save = parts_.Ini.CollectChanges(SaveFailureText);
    // The write has to fall between CollectChanges and Save to be part of what is saved.
    parts_.Ini.WriteIniBool(IniLog, IniLogEnable, on);
    save.Save();
    log_->SetEnabled(on);
}

void CnkMidiDlg::SendingChanged() {
    const SendingProblem now = forwarder_.Problem();
    // A socket that could not be opened has its box; the route has its balloons, and the one
    // of its return is the one that tells when that mends the last problem.
    if (now == SendingProblem::NoRoute) {
        Tell(FormatString(LoadString(IdsCommandsNotSent),
                          {settings_.BroadcastAddress, forwarder_.ProblemText()}),
             BalloonKind::Warning);
    } else if (now == SendingProblem::None && toldSending_ == SendingProblem::NoRoute) {
        toldReturn_ = true;
        Tell(FormatString(LoadString(IdsCommandsSentAgain), {settings_.BroadcastAddress}),
             BalloonKind::Information);
    }
    // Keeps the last state even when nothing was told. After NoRoute, NoSocket, None the stored
    // value is NoSocket, so the balloon about sending again is left out and UpdateTip may tell
    // that all is mended instead.
    toldSending_ = now;
    UpdateTip();
}

const std::string& CnkMidiDlg::LastCommandText() const {
    const std::string& text = forwarder_.LastCommandText();
    if (text.empty() || WasSent(forwarder_.LastCommandResult())) {
        return text;
    }
    // The function returns a reference, so the marked text needs a member to live in; the next
    // call that marks a command overwrites it.
    lastCommandShown_ = FormatString(LoadString(IdsCommandNotSentMark), {text});
    return lastCommandShown_;
}

void CnkMidiDlg::UpdateTip() {
    std::string tip = currentProfile_ != 0
                          ? FormatString(LoadString(IdsTipProfile),
                                         {ReadProfileName(parts_.Ini, currentProfile_)})
                          : FormatString(LoadString(IdsTipPort), {std::to_string(settings_.Port)});
    // Update comes first because Tip adds the problems it has just stored. A raised problem
    // changes the icon without a balloon: telling the reason is left to the part concerned.
    const AttentionState::Change change = attention_.Update(GatherProblems());
    tray_.SetTip(attention_.Tip(tip));
    if (change == AttentionState::Change::Raised) {
        tray_.SetIcons(IconProgramWarning, kWarningIcons);
    } else if (change == AttentionState::Change::Mended) {
        tray_.SetIcons(IconProgram, kPlainIcons);
        // A device or port that came back has just said so: that balloon is the one.
        if (!toldReturn_) {
            Tell(std::string(LoadString(IdsAllMended)), BalloonKind::Information);
        }
    }
    // The mark counts for one update, so a return told earlier does not silence a later, unrelated
    // mending. The window text is refreshed last, as it copies the tip set above.
    toldReturn_ = false;
    ShowStateInWindow();
}

std::string CnkMidiDlg::ControllerName(int slot, const DeviceSlotState& state) const {
    return FormatString(
        LoadString(IdsControllerOfSlot),
        {MissingDeviceName(settings_.DeviceNames[static_cast<std::size_t>(slot)], state),
         std::to_string(slot)});
}

std::vector<AttentionProblem> CnkMidiDlg::GatherProblems() const {
    std::vector<AttentionProblem> problems;
    if (!settingsReady_ || !devicesStarted_ || midi_ == nullptr) {
        return problems;
    }
    const auto add = [&](AttentionKind kind, int text,
                         std::initializer_list<std::string_view> args) {
        // The arguments may view temporaries that live until the call ends, so the text is
        // formatted at once and kept as a string of its own.
        problems.push_back({kind, FormatString(LoadString(text), args)});
    };
    bool anySelected = false;
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        if (!settings_.Devices[static_cast<std::size_t>(slot)]) {
            continue;
        }
        anySelected = true;
        const DeviceSlotState state = midi_->SlotState(slot);
        // Lost is tested first, so a slot that is both lost and not open is listed once, as lost.
        if (state.Lost) {
            add(AttentionKind::ControllerLost, IdsAttentionLost, {ControllerName(slot, state)});
        } else if (!state.Open) {
            add(AttentionKind::ControllerWaiting, IdsAttentionWaiting,
                {ControllerName(slot, state)});
        }
    }
    // A missing MIDI system matters when at least one slot is selected; a set-up that uses just
    // the COM switches is not bothered with it.
    if (const int system = midi_->SystemProblem(); anySelected && system != 0) {
        add(AttentionKind::MidiSystemGone,
            system == IdsNoAlsaSequencer ? IdsAttentionNoAlsa : IdsAttentionNoJack, {});
    }
    switch (forwarder_.Problem()) {
    case SendingProblem::NoRoute:
        add(AttentionKind::CommandsNotSent, IdsAttentionNoRoute, {forwarder_.ProblemText()});
        break;
    case SendingProblem::NoSocket:
        add(AttentionKind::CommandsNotSent, IdsAttentionNoSocket, {std::to_string(settings_.Port)});
        break;
    case SendingProblem::None:
        break;
    }
    if (const int text = ComPortAttentionText(com_->PortProblem()); text != 0) {
        add(AttentionKind::ComPort, text, {settings_.Com.ComPort});
    }
    if (com_->MuteFailed()) {
        add(AttentionKind::MuteFailed, IdsAttentionMuteFailed, {});
    }
    return problems;
}

void CnkMidiDlg::TellAwaited() {
    // The timer may fire after an Exit was handled, when a balloon about missing devices would be
    // pointless.
    if (!settingsReady_ || !devicesStarted_ || ended_) {
        return;
    }
    std::string missing;
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        if (!settings_.Devices[static_cast<std::size_t>(slot)]) {
            continue;
        }
        if (const DeviceSlotState state = midi_->SlotState(slot); !state.Open) {
            // Collects one comma-separated list for a single balloon, such as "Pedalboard (Dev 0),
            // COM3". Lost and not yet opened slots are named alike.
            missing += (missing.empty() ? "" : ", ") + ControllerName(slot, state);
        }
    }
    if (com_->PortProblem() != ComPortProblem::None) {
        missing += (missing.empty() ? "" : ", ") + settings_.Com.ComPort;
    }
    if (!missing.empty()) {
        Tell(FormatString(LoadString(IdsWaitingFor), {missing}), BalloonKind::Warning);
    }
}

std::string CnkMidiDlg::StatusAnswer() const {
    return StatusAnswerText(CurrentStatus());
}

StatusFacts CnkMidiDlg::CurrentStatus() const {
    StatusFacts facts;
    facts.Version = "nkMidi " + std::string(LoadString(IdsProgramVersion));
    facts.IniPath = parts_.Ini.Path();
    if (currentProfile_ != 0) {
        facts.Profile = ReadProfileName(parts_.Ini, currentProfile_);
    }
    facts.Live = CurrentLiveFacts();
    const EventRecord::Counters& totals = record_.Totals();
    facts.Sent = totals.Sent;
    facts.NotSent = totals.NotSent;
    facts.Overflows = totals.Overflows;
    facts.LastCommand = LastCommandText();
    return facts;
}

LiveFacts CnkMidiDlg::CurrentLiveFacts() const {
    LiveFacts live;
    for (int slot = 0; slot < kDeviceSlotCount; ++slot) {
        if (!settings_.Devices[static_cast<std::size_t>(slot)]) {
            continue;
        }
        const DeviceSlotState state = midi_->SlotState(slot);
        std::string name =
            KnownDeviceName(settings_.DeviceNames[static_cast<std::size_t>(slot)], state);
        // The name falls back in steps: the known name, then the one the slot state carries, then
        // "(no name)".
        if (name.empty()) {
            name = state.Name.value_or("");
        }
        LiveFacts::Slot shown{slot, name.empty() ? "(no name)" : name, "open"};
        if (!state.Open) {
            shown.State = state.Lost ? "lost" : "waiting";
        }
        live.Slots.push_back(std::move(shown));
    }
    // With the COM switches disabled both fields stay empty.
    if (settings_.ComEnable) {
        live.ComPort = settings_.Com.ComPort;
        live.ComState = com_->ComPortOpen() ? "open" : "not open";
    }
    live.Network = settings_.BroadcastAddress + ":" + std::to_string(settings_.Port);
    const bool sending = settingsReady_ && forwarder_.Problem() == SendingProblem::None;
    live.NetworkState = sending           ? "sending"
                        : !settingsReady_ ? std::string("not sent: ") + kNoValidSettings
                                          : "not sent: " + forwarder_.ProblemText();
    // Takes the problems stored by the last UpdateTip instead of gathering them anew, so a status
    // query or the monitor shows what the icon and tip show.
    for (const AttentionProblem& problem : attention_.Problems()) {
        live.Attention.push_back(problem.Text);
    }
    // Before the settings are valid (the first start's dialog, a stored setting being checked)
    // nothing is forwarded; the tray shows the dialog, a status query must be told.
    if (!settingsReady_) {
        // GatherProblems gives nothing before the settings are valid, so until then this is the
        // one attention line.
        live.Attention.push_back(FormatString(LoadString(IdsAttentionNoRoute), {kNoValidSettings}));
    }
    return live;
}

} // namespace nkmidi
