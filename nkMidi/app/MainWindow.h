// The main window as start-up sees it: built, given the start profile, run to its end.
#pragma once

#include <memory>
#include <string>

namespace nkmidi {

class CnkMidiApp;

class MainWindow {
public:
    virtual ~MainWindow() = default;
    virtual void SetStartProfile(const std::string& name) = 0;
    // Runs the window until it ends (Exit, Restart, or a start that gave up).
    virtual void RunModal() = 0;
};

class MainWindowFactory {
public:
    virtual ~MainWindowFactory() = default;
    virtual std::unique_ptr<MainWindow> Create(CnkMidiApp& app) = 0;
};

} // namespace nkmidi
