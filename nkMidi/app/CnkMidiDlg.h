// CnkMidiDlg: the main window and the hub of the running program. Every event reaches the
// user-interface thread through it: MIDI data and device closure, switch changes and port
// loss, menu commands from the tray icon, and its own timers.
#pragma once

#include "app/AttentionState.h"
#include "app/CSystemTray.h"
#include "app/MainWindowView.h"
#include "app/ModalLoop.h"
#include "app/MonitorSource.h"
#include "app/MonitorWindow.h"
#include "app/StatusReport.h"
#include "base/MessageTarget.h"
#include "base/WindowMessages.h"
#include "command/CommandForwarder.h"
#include "command/CommandSinks.h"
#include "command/EventLog.h"
#include "command/EventRecord.h"
#include "command/LinkLibrary.h"
#include "command/LinkWatch.h"
#include "config/Profiles.h"
#include "config/Settings.h"
#include "midi/MidiDevices.h"
#include "settings/SettingsDialogHost.h"
#include "settings/SettingsDialogRunner.h"
#include "switches/ComSwitches.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace nkmidi {

class CnkMidiApp;
class IniAccess;
class MessageBoxService;

struct MainWindowParts {
    IniAccess& Ini;
    MessageBoxService& MessageBoxes;
    MainWindowView& View;
    MessageTarget& Target;
    CSystemTray& Tray;
    LinkLibrary& Network;
    ModalLoop& Loop;
    std::function<std::string()> LibraryVersion;
    std::function<void()> ShowUsage;
    std::function<void()> RequestRestart;
    // Where the event log is kept (the file is named after the settings file); empty: no log.
    std::string LogFolder = {};
    // The system's watch of the link to the broadcast address; none where there is none.
    LinkWatch* Watch = nullptr;
};

// The main window drives the MIDI inputs and the COM switches (their DeviceHost), whose events
// go down to its command forwarder, and is what the settings dialog works on (its
// SettingsDialogHost, which is that DeviceHost and more). It shows what the forwarder tells: the
// settings dialog's messages, the tray icon's activity and whether commands go out.
class CnkMidiDlg : public MainWindowEvents,
                   public TrayOwner,
                   public SettingsDialogHost,
                   private ProfileSelectionHost,
                   private MonitorSource,
                   private SettingsDialogPost,
                   private ActivitySignal,
                   private SendingStateListener {
public:
    explicit CnkMidiDlg(MainWindowParts parts);
    ~CnkMidiDlg() override;
    CnkMidiDlg(const CnkMidiDlg&) = delete;
    CnkMidiDlg& operator=(const CnkMidiDlg&) = delete;

    // The MIDI input slots, the COM switches and the settings dialog are made for a main window
    // that exists, so they are given after its construction and before RunModal. They must
    // outlive the main window.
    void AttachSubsystems(MidiDevices& midi, ComSwitches& com, SettingsDialogRunner& dialog);
    // The monitor window that "Monitor..." opens, made on what Monitoring() offers; a program
    // without a desktop has none. It must outlive the main window's run.
    void AttachMonitor(MonitorWindow& monitor) { monitor_ = &monitor; }
    MonitorSource& Monitoring() { return *this; }

    // Initialises, then runs until Exit, Restart or a start that gave up; then the end.
    void RunModal();

    // The window's message handler: private messages, timers and commands.
    std::intptr_t HandleMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

    // DeviceHost, for the MIDI inputs and the COM switches.
    CommandForwarder& Forwarder() override { return forwarder_; }
    Settings& LiveSettings() override { return settings_; }
    void ShowBalloon(int stringId, std::string_view text, BalloonKind kind) override;
    void ShowErrorMessage(std::string_view text) override;
    bool SettingsReady() const override { return settingsReady_; }
    void SaveSettings() override;
    // SettingsDialogHost
    void TakeSettings(const Settings& chosen) override;
    void SetSettingsDialogWindow(WindowHandle window) override { SettingsDialogWindow = window; }
    // The last command, marked when it was not sent.
    const std::string& LastCommandText() const override;
    // NKCOM_close, then NKCOM_init with this window, 1027 and the live address and port.
    void RestartNetwork() override { OpenNetwork(); }
    void ApplyMidiSelection() override;
    void StopComSwitches() override { com_->StopComSwitches(); }
    ComStartResult StartComSwitches() override { return com_->StartComSwitches(true); }

    IniAccess& Ini() { return parts_.Ini; }
    MessageBoxService& MessageBoxes() { return parts_.MessageBoxes; }
    WindowHandle Handle() const { return target_.Handle(); }
    // Posts to the main window from any thread.
    MessagePoster& Poster() { return target_; }
    WindowHandle SettingsDialogWindow = nullptr;
    std::string StartProfile;
    bool SettingsDialogOpen() const { return settingsDialogOpen_; }
    // The settings dialog, a box or the COM port dialog is open over the main window.
    bool ModalOpen() const { return settingsDialogOpen_ || modalDepth_ > 0; }
    int CurrentProfile() const { return currentProfile_; }
    int RescanRetries() const { return rescanRetries_; }
    bool Ended() const { return ended_; }
    // What needs attention now, for the monitor, --status and the windowed fallback.
    const AttentionState& Attention() const { return attention_; }

    // The answer to `nkMidi --status` (StatusReport).
    std::string StatusAnswer() const;
    // What the answer tells: the live facts, the profile, the counters and the last command.
    StatusFacts CurrentStatus() const;
    // Another start asked the program to come forward: its monitor opens, or, before its
    // settings are ready or without a desktop, the settings dialog (or comes to the front).
    void ComeForward() {
        PostCommand(monitor_ != nullptr && settingsReady_ ? CmdMonitor : CmdSettings);
    }

    // MainWindowEvents
    void OnLeftButtonDown() override;
    void OnOK() override { OnCancel(); }
    void OnCancel() override;
    void OnContextMenu() override;

    // TrayOwner
    bool HasMainWindow() const override { return !ended_; }
    void BringToForeground() override { view_.BringToForeground(); }
    void PostCommand(int command) override;
    void PostNull() override;
    // Without its icon the program lives in its window, which then shows its state.
    void OnNotificationAreaLost() override;
    void OnNotificationAreaBack() override;

private:
    bool OnInitDialog();
    void OnTimer(unsigned id);
    void ScheduleRescan();
    void RescanDevices();
    // underModal: the command came while a modal window's loop ran under another handler.
    void OnCommand(int command, bool underModal = false);
    // Runs a step that may show a box or the COM port dialog, with the menu greyed meanwhile.
    void InModal(const std::function<void()>& step);
    void SettingsCommand();
    void AboutCommand();
    void ExitCommand();
    void EndDialog();
    void OnDestroy();
    void UpdateMenuStates();
    // Hides the window into the tray; without a notification area the window stays, since it
    // is then the only way to reach the program.
    void HideWindow();
    // Follows the notification area: the timer runs for the whole run of a desktop program.
    void LookForTray();
    void ShowStateInWindow();
    // The tip names the profile in use, or the port, so that two instances can be told apart,
    // and lists what needs attention; the icon shows the warning badge while anything does,
    // and one balloon says when the last problem is mended. Run whenever a problem may have
    // come or gone, never for each event.
    void UpdateTip();
    // A balloon, which is also a change of state for the event log.
    void Tell(const std::string& text, BalloonKind kind);
    void NoteInLog(std::string_view text);
    // Writes the lines of the last second; a log that stops says so once.
    void FlushLog();
    // What needs attention now, from the parts; nothing before the devices were started.
    std::vector<AttentionProblem> GatherProblems() const;
    // The link opened on the live settings; a socket that will not open is told once.
    void OpenNetwork();
    // "Pedalboard (Dev 0)": the slot's controller as the operator knows it.
    std::string ControllerName(int slot, const DeviceSlotState& state) const;
    // Each selected slot, the COM port, the network and what needs attention, from the running
    // parts alone: what the monitor shows and the answer begins with.
    LiveFacts CurrentLiveFacts() const;
    // One balloon that names what the settings select and is not there; nothing when all is.
    void TellAwaited();

    // MonitorSource
    const EventRecord& Events() const override { return record_; }
    std::vector<std::string> StateLines() const override;
    std::optional<ComLineStates> TakeLineStates() override { return com_->TakeLineStates(); }
    void WatchLines(bool on) override { com_->WatchLines(on); }
    bool ResendEvent(std::uint64_t number) override;
    std::string LogFolder() const override;
    bool LogEnabled() const override;
    void SetLogEnabled(bool on) override;

    // The settings dialog is open as a window that still exists.
    bool SettingsDialogLive() const;
    // SettingsDialogPost: only while the dialog is a live window.
    void PostToSettingsDialog(unsigned message, std::uintptr_t wParam,
                              std::intptr_t lParam) override;
    // ActivitySignal
    void SignalActivity() override;
    // SendingStateListener: the route lost or back, told once each.
    void SendingChanged() override;
    // The outage's new reason goes into the tip and the state, without a balloon.
    void SendingReasonChanged() override { UpdateTip(); }

    // ProfileSelectionHost
    void UpdateProfileMenu() override;
    void RestartNetwork(const std::string& broadcastAddress, std::int32_t port) override;

    MainWindowParts parts_;
    MidiDevices* midi_ = nullptr;
    ComSwitches* com_ = nullptr;
    SettingsDialogRunner* settingsDialog_ = nullptr;
    MonitorWindow* monitor_ = nullptr;
    MainWindowView& view_;
    MessageTarget& target_;
    CSystemTray& tray_;
    EventRecord record_;
    CommandForwarder forwarder_{parts_.Network, record_, *this, *this};
    AttentionState attention_;
    // A part told a return by its own balloon since the tip was last brought up to date.
    bool toldReturn_ = false;
    // The devices were started with the settings; until then nothing is missed.
    bool devicesStarted_ = false;
    // The live settings are the forwarder's.
    Settings& settings_ = forwarder_.LiveSettings();
    // The socket problem last told in a box, so that each is told once.
    std::string toldSocketProblem_;
    SendingProblem toldSending_ = SendingProblem::None;
    int currentProfile_ = 0;
    int rescanRetries_ = 0;
    bool settingsDialogOpen_ = false;
    int modalDepth_ = 0;
    // How many of the window's handlers run; more than one only under a modal loop.
    int handlerDepth_ = 0;
    class HandlerScope {
    public:
        explicit HandlerScope(CnkMidiDlg& window) : depth_(window.handlerDepth_) { ++depth_; }
        ~HandlerScope() { --depth_; }
        HandlerScope(const HandlerScope&) = delete;
        HandlerScope& operator=(const HandlerScope&) = delete;

    private:
        int& depth_;
    };
    bool settingsReady_ = false;
    bool ended_ = false;
    bool destroyed_ = false;
    mutable std::string lastCommandShown_;
    std::optional<LogWriter> logWriter_;
    std::optional<EventLog> log_;
    int loggedProfile_ = -1;
};

} // namespace nkmidi
