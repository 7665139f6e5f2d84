#include "app/win/Win32MainWindow.h"

#include "app/CnkMidiApp.h"
#include "app/CnkMidiDlg.h"
#include "app/HubEvents.h"
#include "app/NkComLinkLibrary.h"
#include "app/win/Win32MainWindowDialog.h"
#include "app/win/Win32MainWindowView.h"
#include "app/win/Win32ModalLoop.h"
#include "app/win/Win32NotificationArea.h"

#include <LibraryVersion.h>

namespace nkmidi {

namespace {

class Win32MainWindow : public MainWindow {
public:
    Win32MainWindow(HINSTANCE instance, CnkMidiApp& app, Win32MessageBox& boxes,
                    const SubsystemFactory& subsystems)
        : boxes_(boxes), dialog_(instance, events_),
          view_(instance, dialog_.Window(), [] {}), area_(instance),
          tray_(area_, area_, events_), loop_(dialog_.Window()) {
        if (!dialog_.Created()) {
            return;
        }
        boxes_.SetOwner(dialog_.Window());
        area_.Attach(tray_, dialog_.Window());
        hub_ = std::make_unique<CnkMidiDlg>(
            MainWindowParts{app.Ini(), app.MessageBoxes(), view_, dialog_, tray_, network_, loop_,
                            [] { return nkcom::QueryLibraryVersion(); },
                            [&app] { app.ShowUsage(); }, [&app] { app.RestartRequested = true; }});
        events_.hub = hub_.get();
        Subsystems made = subsystems(*hub_);
        midi_ = std::move(made.Midi);
        com_ = std::move(made.Com);
        settingsDialog_ = std::move(made.SettingsDialog);
        hub_->AttachSubsystems(*midi_, *com_, *settingsDialog_);
    }

    ~Win32MainWindow() override {
        // The hub ends first (the link library, the MIDI inputs, the switches, the tray icon);
        // the dialog refers to the MIDI and COM parts, so it goes before them.
        hub_.reset();
        events_.hub = nullptr;
        settingsDialog_.reset();
        com_.reset();
        midi_.reset();
        boxes_.SetOwner(nullptr);
    }

    void SetStartProfile(const std::string& name) override {
        if (hub_) {
            hub_->StartProfile = name;
        }
    }

    void RunModal() override {
        if (hub_) {
            hub_->RunModal();
        }
    }

private:
    Win32MessageBox& boxes_;
    HubEvents events_;
    Win32MainWindowDialog dialog_;
    Win32MainWindowView view_;
    Win32NotificationArea area_;
    CSystemTray tray_;
    NkComLinkLibrary network_;
    Win32ModalLoop loop_;
    std::unique_ptr<MidiDevices> midi_;
    std::unique_ptr<ComSwitches> com_;
    std::unique_ptr<SettingsDialogRunner> settingsDialog_;
    std::unique_ptr<CnkMidiDlg> hub_;
};

} // namespace

std::unique_ptr<MainWindow> Win32MainWindowFactory::Create(CnkMidiApp& app) {
    return std::make_unique<Win32MainWindow>(instance_, app, boxes_, subsystems_);
}

} // namespace nkmidi
