// The running program on Windows: the hub on dialog 102 with its modal loop, the tray icon in
// the notification area, the About window, the link library, and the MIDI and COM subsystems
// that the program makes for it.
#pragma once

#include "app/MainWindow.h"
#include "app/Subsystems.h"
#include "app/win/Win32MessageBox.h"

#include <windows.h>

namespace nkmidi {

class Win32MainWindowFactory : public MainWindowFactory {
public:
    // boxes are owned by the main window while it exists.
    Win32MainWindowFactory(HINSTANCE instance, Win32MessageBox& boxes, SubsystemFactory subsystems)
        : instance_(instance), boxes_(boxes), subsystems_(std::move(subsystems)) {}
    std::unique_ptr<MainWindow> Create(CnkMidiApp& app) override;

private:
    HINSTANCE instance_;
    Win32MessageBox& boxes_;
    SubsystemFactory subsystems_;
};

} // namespace nkmidi
