// CnkMidiDlg: the main window and the hub of the running program. Every event reaches the
// user-interface thread through it: MIDI data and device closure, switch changes and port
// loss, menu commands from the tray icon, and its own timers.
#pragma once

#include "app/CSystemTray.h"
#include "app/MainWindowView.h"
#include "app/ModalLoop.h"
#include "app/MonitorSource.h"
#include "app/MonitorWindow.h"
#include "base/MessageTarget.h"
#include "command/EventRecord.h"
#include "base/WindowMessages.h"
#include "command/LinkLibrary.h"
#include "command/LinkStatus.h"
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
};

// The main window is where every forwarded event goes (the DeviceHost of the MIDI inputs and
// the COM switches), and what the settings dialog works on (its SettingsDialogHost, which is
// that DeviceHost and more).
class CnkMidiDlg : public MainWindowEvents,
                   public TrayOwner,
                   public SettingsDialogHost,
                   private ProfileSelectionHost,
                   private MonitorSource {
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

    // CommandOutput, for the MIDI inputs and the COM switches.
    Settings& LiveSettings() override { return settings_; }
    void SetLastCommandText(const std::string& text) override { lastCommandText_ = text; }
    // Posts to the settings dialog only while it is a live window.
    void PostToSettingsDialog(unsigned message, std::uintptr_t wParam,
                              std::intptr_t lParam) override;
    void SignalActivity() override;
    bool LinkUp() override;
    void SendToNetwork(const std::string& message) override { parts_.Network.Send(message); }
    void ShowBalloon(int stringId, std::string_view text, BalloonKind kind) override;
    // DeviceHost
    void ShowErrorMessage(std::string_view text) override;
    bool SettingsReady() const override { return settingsReady_; }
    void SaveSettings() override;
    // SettingsDialogHost
    void SetSettingsReady() override { settingsReady_ = true; }
    void SetSettingsDialogWindow(WindowHandle window) override { SettingsDialogWindow = window; }
    const std::string& LastCommandText() const override { return lastCommandText_; }
    // NKCOM_close, then NKCOM_init with this window, 1027 and the live address and port.
    void RestartNetwork() override { RestartNetwork(settings_.BroadcastAddress, settings_.Port); }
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
    int CurrentProfile() const { return currentProfile_; }
    int RescanRetries() const { return rescanRetries_; }
    bool Ended() const { return ended_; }

    // The answer to `nkMidi --status` (StatusReport).
    std::string StatusAnswer() const;
    // Another start asked the program to come forward: the settings dialog opens, or comes to
    // the front when it is open.
    void ComeForward() { PostCommand(CmdSettings); }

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

private:
    bool OnInitDialog();
    void OnTimer(unsigned id);
    void ScheduleRescan();
    void RescanDevices();
    void OnCommand(int command);
    void SettingsCommand();
    void AboutCommand();
    void ExitCommand();
    void EndDialog();
    void OnDestroy();
    void UpdateMenuStates();
    // Hides the window into the tray; without a notification area the window stays, since it
    // is then the only way to reach the program.
    void HideWindow();
    void LookForTray();
    // The tip names the profile in use, or the port, and says when commands are not sent, so
    // that two instances and a broken link can be told apart.
    void UpdateTip();

    // MonitorSource
    const EventRecord& Events() const override { return events_; }
    std::vector<std::string> StateLines() const override;
    std::optional<ComLineStates> TakeLineStates() override { return com_->TakeLineStates(); }
    void WatchLines(bool on) override { com_->WatchLines(on); }
    bool ResendEvent(std::uint64_t number) override;
    std::string LogFolder() const override;
    bool LogEnabled() const override;
    void SetLogEnabled(bool on) override;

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
    Settings settings_;
    LinkStatus link_{[this] { return parts_.Network.RouteProblem(); }};
    int currentProfile_ = 0;
    int rescanRetries_ = 0;
    bool settingsDialogOpen_ = false;
    bool settingsReady_ = false;
    bool ended_ = false;
    bool destroyed_ = false;
    std::string lastCommandText_;
    EventRecord events_;
};

} // namespace nkmidi
