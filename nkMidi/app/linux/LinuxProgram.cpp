#include "app/linux/LinuxProgram.h"

#include "app/CnkMidiApp.h"
#include "app/CnkMidiDlg.h"
#include "app/HeadlessNotificationArea.h"
#include "app/linux/LinuxComParts.h"
#include "app/linux/LinuxMidiParts.h"
#include "app/qt/MessageLoopBridge.h"
#include "app/qt/QtMainWindowView.h"
#include "app/qt/QtModalLoop.h"
#include "app/qt/QtMonitorWindow.h"
#include "app/qt/QtNotificationArea.h"
#include "base/SystemErrorText.h"
#include "base/WindowMessages.h"
#include "base/linux/ExitSignals.h"
#include "base/linux/MessageTargetWindow.h"
#include "command/NkComLinkLibrary.h"
#include "command/linux/NetlinkLinkWatch.h"
#include "config/IniAccess.h"
#include "settings/CancelledSettingsDialog.h"
#include "settings/qt/QtSettingsDialog.h"

#include <cerrno>
#include <iostream>
#include <optional>
#include <unistd.h>

namespace nkmidi {

namespace {

// Why the folder of the file cannot take a new file, if so.
std::optional<std::string> FolderProblem(const std::string& file) {
    const auto slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : file.substr(0, slash + 1);
    if (::access(folder.c_str(), W_OK | X_OK) == 0) {
        return std::nullopt;
    }
    return SystemErrorText(folder, errno);
}

// The settings dialog of a run without a desktop, which also says that nobody could answer it.
class UnattendedSettingsDialog : public CancelledSettingsDialog {
public:
    UnattendedSettingsDialog(std::function<SettingsFileState()> fileState,
                             std::function<void()> unanswered)
        : CancelledSettingsDialog(std::move(fileState)), unanswered_(std::move(unanswered)) {}

    bool RunModal(SettingsDialogValues& values) override {
        if (unanswered_) {
            unanswered_();
        }
        return CancelledSettingsDialog::RunModal(values);
    }

private:
    std::function<void()> unanswered_;
};

std::unique_ptr<NotificationArea> MakeNotificationArea(bool headless, QtNotificationArea*& qtArea) {
    if (headless) {
        return std::make_unique<HeadlessNotificationArea>();
    }
    auto area = std::make_unique<QtNotificationArea>();
    qtArea = area.get();
    return area;
}

// The running program on a Qt desktop, or headless. The members are made in their order and
// end in the reverse one: the main window ends first (link library, MIDI inputs, switches, tray
// icon), then the settings dialog, the switches and the MIDI inputs it refers to. The window's
// messages and the view's clicks and keys go to the main window while it exists; the main
// window connects the tray icon to itself.
class LinuxMainWindow : public MainWindow, private InstanceRequests {
public:
    LinuxMainWindow(CnkMidiApp& app, bool headless, const std::function<void()>& unanswered,
                    InstanceChannel* instances)
        : app_(app), headless_(headless), instances_(instances),
          target_([this](unsigned m, nkmsg::WParam w, nkmsg::LParam l) -> nkmsg::LResult {
              return hubInUse_ != nullptr ? hubInUse_->HandleMessage(m, w, l) : 0;
          }),
          trayWindow_([this](unsigned m, nkmsg::WParam w, nkmsg::LParam) -> nkmsg::LResult {
              if (m == WmTimer && tray_) {
                  tray_->OnTimer(static_cast<unsigned>(w));
              }
              return 0;
          }),
          area_(MakeNotificationArea(headless, qtArea_)),
          tray_(std::make_unique<CSystemTray>(*area_, trayWindow_)) {
        if (qtArea_ != nullptr) {
            qtArea_->AttachTray(*tray_);
        }
        hub_.emplace(
            MainWindowParts{app.Ini(), app.MessageBoxes(), view_, target_, *tray_, network_, loop_,
                            QueryLinkLibraryVersion, [&app] { app.ShowUsage(); },
                            [&app] { app.RestartRequested = true; }, app.LogFolder, &linkWatch_});
        hubInUse_ = &*hub_;
        view_.SetEvents(hubInUse_);
        midi_.emplace(*hub_);
        com_.emplace(*hub_, headless);
        if (headless) {
            settingsDialog_ = std::make_unique<UnattendedSettingsDialog>(
                [&ini = app.Ini(), this] {
                    return SettingsFileState{ini.Path(), ini.ReadProblem(),
                                             FolderProblem(ini.Path()),
                                             StoredPortText(ini, hub_->StartProfile)};
                },
                unanswered);
        } else {
            settingsDialog_ = std::make_unique<QtSettingsDialogRunner>(
                *hub_, midi_->Slots, com_->Switches(), app.Ini(), app.MessageBoxes());
        }
        hub_->AttachSubsystems(midi_->Slots, com_->Switches(), *settingsDialog_);
        if (!headless) {
            monitor_ = std::make_unique<QtMonitorWindow>(hub_->Monitoring(), app.MessageBoxes());
            hub_->AttachMonitor(*monitor_);
        }
    }

    ~LinuxMainWindow() override {
        RouteExitSignalsTo(nullptr);
        monitor_.reset();
        hub_.reset();
        hubInUse_ = nullptr;
        view_.SetEvents(nullptr);
    }

    void SetStartProfile(const std::string& name) override { hub_->StartProfile = name; }

    void RunModal() override {
        RouteExitSignalsTo(target_.Handle());
        ListenToOtherStarts();
        hub_->RunModal();
        listener_.reset();
    }

private:
    void ListenToOtherStarts() {
        if (instances_ == nullptr) {
            return;
        }
        std::string problem;
        listener_ = instances_->Listen(app_.IniPath, *this, problem);
        if (!listener_) {
            std::cerr << "nkMidi: --status and a second start cannot reach this program: "
                      << problem << '\n';
        }
    }

    // InstanceRequests
    std::string StatusAnswer() override { return hub_->StatusAnswer(); }
    // Without a desktop there is no window to bring forward, and a settings dialog would end
    // unanswered at once: the request is only told.
    void ComeForward() override {
        if (headless_) {
            std::cerr << "nkMidi: another start asked this program to come forward\n";
        } else {
            hub_->ComeForward();
        }
    }

    CnkMidiApp& app_;
    bool headless_;
    InstanceChannel* instances_;
    std::unique_ptr<InstanceListener> listener_;
    MessageLoopBridge bridge_;
    CnkMidiDlg* hubInUse_ = nullptr;
    MessageTargetWindow target_;
    MessageWindow trayWindow_;
    QtMainWindowView view_;
    QtNotificationArea* qtArea_ = nullptr;
    std::unique_ptr<NotificationArea> area_;
    std::unique_ptr<CSystemTray> tray_;
    NkComLinkLibrary network_;
    NetlinkLinkWatch linkWatch_;
    QtModalLoop loop_;
    std::optional<LinuxMidiParts> midi_;
    std::optional<LinuxComParts> com_;
    std::unique_ptr<SettingsDialogRunner> settingsDialog_;
    std::optional<CnkMidiDlg> hub_;
    std::unique_ptr<QtMonitorWindow> monitor_;
};

} // namespace

std::unique_ptr<MainWindow> LinuxProgram::Create(CnkMidiApp& app) {
    startToolkit_();
    return std::make_unique<LinuxMainWindow>(app, headless_, unanswered_, instances_);
}

} // namespace nkmidi
