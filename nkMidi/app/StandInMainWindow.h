// TEMPORARY: a stand-in for the main window until the Qt main window (tray icon, MIDI inputs,
// COM switches, settings dialog) exists. It runs the configuration steps of the main window's
// start, reports what the real window would do next, and ends at once. It writes nothing to
// the ini file, because without the MIDI inputs it cannot keep their selection.
#pragma once

#include <ostream>

#include "app/MainWindow.h"

namespace nkmidi {

class StandInMainWindowFactory : public MainWindowFactory {
public:
    explicit StandInMainWindowFactory(std::ostream& out) : out_(out) {}
    std::unique_ptr<MainWindow> Create(CnkMidiApp& app) override;

private:
    std::ostream& out_;
};

} // namespace nkmidi
