// The running program on a Qt desktop, or headless: the hub with its message target, tray
// icon, About window, the link library, and the MIDI and COM subsystems.
#pragma once

#include "app/MainWindow.h"
#include "app/Subsystems.h"

namespace nkmidi {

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
