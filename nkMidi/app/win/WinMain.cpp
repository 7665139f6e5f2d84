// nkMidi on Windows, assembled in one place: start-up and the exit step with the Win32
// services, and for the main window its dialog, view, tray icon, About window, link library with
// its link watch and modal loop, the winmm MIDI input service with its device slots, the COM
// switches with the serial ports of the registry, and the settings dialog, all handed to the
// main window.
#include "app/CnkMidiApp.h"
#include "app/CnkMidiDlg.h"
#include "app/win/ConsoleOutput.h"
#include "app/win/MutexInstanceLock.h"
#include "app/win/ShellRelauncher.h"
#include "app/win/Win32FolderSystem.h"
#include "app/win/Win32MainWindowDialog.h"
#include "app/win/Win32MainWindowView.h"
#include "app/win/Win32MessageBox.h"
#include "app/win/Win32ModalLoop.h"
#include "app/win/Win32MonitorWindow.h"
#include "app/win/Win32NotificationArea.h"
#include "app/win/WindowInstanceChannel.h"
#include "base/NameAfterFile.h"
#include "command/NkComLinkLibrary.h"
#include "command/win/IpHelperLinkWatch.h"
#include "midi/MidiDeviceChangePoster.h"
#include "midi/MidiInputSlots.h"
#include "midi/win/WinMmMidiInputService.h"
#include "settings/win/Win32SettingsDialogRunner.h"
#include "switches/ComSwitchOperations.h"
#include "switches/win/AppCommandMute.h"
#include "switches/win/Win32ComPortErrorDialog.h"
#include "switches/win/WinSerialPorts.h"
#include "win/CLabel.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <optional>

namespace {

using namespace nkmidi;

// The title label draws itself with the colours and font it answers its parent's request with.
bool LabelColours(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
    const HBRUSH brush = CLabel::OnParentCtlColor(message, wParam, lParam);
    result = reinterpret_cast<INT_PTR>(brush);
    return brush != nullptr;
}

// The running program: the main window on dialog 102 and every part it works with. The members
// are made in their order and end in the reverse one: the main window ends first (link library,
// MIDI inputs, switches, tray icon), then the settings dialog, the switches and the MIDI inputs
// it refers to.
class Win32MainWindow : public MainWindow, private InstanceRequests {
public:
    Win32MainWindow(HINSTANCE instance, CnkMidiApp& app, Win32MessageBox& boxes,
                    InstanceChannel& instances)
        : app_(app), instances_(instances), boxes_(boxes), dialog_(instance),
          view_(instance, dialog_.Window(),
                [this] {
                    title_.SetBoldWeight();
                    title_.SetFontHeight(-18);
                }),
          area_(instance), tray_(area_, area_), loop_(dialog_.Window()), prompt_(dialog_.Window()),
          mute_(dialog_.Window()) {
        if (!dialog_.Created()) {
            return;
        }
        boxes_.SetOwner(dialog_.Window());
        title_.Attach(GetDlgItem(dialog_.Window(), IdcTitleLabel));
        dialog_.SetMessageFilter(&LabelColours);
        area_.Attach(tray_, dialog_.Window());
        hub_.emplace(MainWindowParts{app.Ini(), app.MessageBoxes(), view_, dialog_, tray_, network_,
                                     loop_, QueryLinkLibraryVersion, [&app] { app.ShowUsage(); },
                                     [&app] { app.RestartRequested = true; }, app.LogFolder,
                                     &linkWatch_});
        dialog_.SetHub(&*hub_);
        midi_.emplace(midiService_, dialog_, *hub_);
        midiChanges_.emplace(midiService_, dialog_);
        com_.emplace(*hub_, dialog_, ports_, prompt_, mute_);
        com_->EnumerateComPorts();
        settingsDialog_.emplace(dialog_.Window(), *hub_, *midi_, *com_, app.Ini(),
                                app.MessageBoxes());
        hub_->AttachSubsystems(*midi_, *com_, *settingsDialog_);
        monitor_.emplace(hub_->Monitoring(), app.MessageBoxes(),
                         [this](HWND window) { loop_.SetModelessDialog(window); });
        hub_->AttachMonitor(*monitor_);
    }

    ~Win32MainWindow() override {
        monitor_.reset();
        hub_.reset();
        dialog_.SetHub(nullptr);
        boxes_.SetOwner(nullptr);
    }

    void SetStartProfile(const std::string& name) override {
        if (hub_) {
            hub_->StartProfile = name;
        }
    }

    void RunModal() override {
        if (hub_) {
            // Without its window --status and a second start find none; the program runs on.
            std::string problem;
            listener_ = instances_.Listen(app_.IniPath, *this, problem);
            hub_->RunModal();
            listener_.reset();
        }
    }

private:
    // InstanceRequests
    std::string StatusAnswer() override { return hub_->StatusAnswer(); }
    void ComeForward() override { hub_->ComeForward(); }

    CnkMidiApp& app_;
    InstanceChannel& instances_;
    std::unique_ptr<InstanceListener> listener_;
    Win32MessageBox& boxes_;
    Win32MainWindowDialog dialog_;
    CLabel title_;
    Win32MainWindowView view_;
    Win32NotificationArea area_;
    CSystemTray tray_;
    NkComLinkLibrary network_;
    // Posts MsgLinkChanged to the main window from the system's threads.
    IpHelperLinkWatch linkWatch_{dialog_};
    Win32ModalLoop loop_;
    WinMmMidiInputService midiService_;
    Win32ComPortErrorPrompt prompt_;
    WinSerialPorts ports_;
    AppCommandMute mute_;
    std::optional<MidiInputSlots> midi_;
    std::optional<MidiDeviceChangePoster> midiChanges_;
    std::optional<ComSwitchOperations> com_;
    std::optional<Win32SettingsDialogRunner> settingsDialog_;
    std::optional<CnkMidiDlg> hub_;
    std::optional<Win32MonitorWindow> monitor_;
};

class Win32Program : public MainWindowFactory {
public:
    // boxes are owned by the main window while it exists.
    Win32Program(HINSTANCE instance, Win32MessageBox& boxes, InstanceChannel& instances)
        : instance_(instance), boxes_(boxes), instances_(instances) {}
    std::unique_ptr<MainWindow> Create(CnkMidiApp& app) override {
        return std::make_unique<Win32MainWindow>(instance_, app, boxes_, instances_);
    }

private:
    HINSTANCE instance_;
    Win32MessageBox& boxes_;
    InstanceChannel& instances_;
};

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    Win32FolderSystem folders;
    Win32MessageBox boxes(NameAfterFile(folders.ProgramPath()));
    MutexInstanceLockService locks;
    ShellRelauncher relauncher;
    WindowInstanceChannel instances(instance);
    Win32Program mainWindows(instance, boxes, instances);

    // A program of the desktop: its answers to --help and --version are shown in a box; the
    // state that --status asks for goes to the caller's output or console when it has one.
    CnkMidiApp app({folders, boxes, locks, relauncher, mainWindows, nullptr,
                    &QueryLinkLibraryVersion, &instances, &ConsoleOutput});
    app.InitInstance(std::vector<std::string>(__argv, __argv + __argc));
    return app.ExitInstance();
}
