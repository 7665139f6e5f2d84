// The program on Linux, assembled in one place: for each main window it makes the message
// target, the tray icon, the About window, the link library with its link watch and the modal
// loop, the MIDI input service with its device slots, the COM switches with their serial ports,
// and the settings dialog, and hands them to the main window.
#pragma once

#include "app/InstanceChannel.h"
#include "app/MainWindow.h"

#include <functional>

namespace nkmidi {

class LinuxProgram : public MainWindowFactory {
public:
    // headless: no desktop; balloons and boxes go to standard error, and the dialogs that need
    // a person end without changing anything; the settings dialog then calls unanswered before
    // it ends. startToolkit runs before the main window is made. instances: where the running
    // program answers `--status` and a second start; may be null.
    LinuxProgram(bool headless, std::function<void()> unanswered,
                 std::function<void()> startToolkit, InstanceChannel* instances = nullptr)
        : headless_(headless), unanswered_(std::move(unanswered)),
          startToolkit_(std::move(startToolkit)), instances_(instances) {}
    std::unique_ptr<MainWindow> Create(CnkMidiApp& app) override;

private:
    bool headless_;
    std::function<void()> unanswered_;
    std::function<void()> startToolkit_;
    InstanceChannel* instances_;
};

} // namespace nkmidi
