// The running program on a Qt desktop, or headless: the hub with its message target, tray
// icon, About window, the link library, and the MIDI and COM subsystems.
#pragma once

#include "app/MainWindow.h"
#include "app/MainWindowServices.h"

#include <functional>
#include <memory>

namespace nkmidi {

class CnkMidiDlg;

// Makes the MIDI and COM subsystems for a hub.
struct SubsystemFactory {
    std::function<std::unique_ptr<MidiDevices>(CnkMidiDlg&)> Midi;
    std::function<std::unique_ptr<ComSwitches>(CnkMidiDlg&)> Com;
    std::function<std::unique_ptr<SettingsDialogRunner>(CnkMidiDlg&)> SettingsDialog;
};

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
