// The running program on a Qt desktop, or headless: the hub with its message target, tray
// icon, About window, the link library, and the MIDI and COM subsystems.
#pragma once

#include "app/MainWindow.h"
#include "app/MainWindowServices.h"

#include <functional>
#include <memory>

namespace nkmidi {

class CnkMidiDlg;

// The parts of the running program that the platform makes for a hub.
struct Subsystems {
    std::unique_ptr<MidiDevices> Midi;
    std::unique_ptr<ComSwitches> Com;
    std::unique_ptr<SettingsDialogRunner> SettingsDialog;
};
using SubsystemFactory = std::function<Subsystems(CnkMidiDlg&)>;

class QtMainWindowFactory : public MainWindowFactory {
public:
    // headless: no desktop; balloons and boxes go to standard error, dialogs are cancelled.
    QtMainWindowFactory(bool headless, SubsystemFactory subsystems)
        : headless_(headless), subsystems_(std::move(subsystems)) {}
    std::unique_ptr<MainWindow> Create(CnkMidiApp& app) override;

private:
    bool headless_;
    SubsystemFactory subsystems_;
};

} // namespace nkmidi
