// A program built from nkMidi's start-up and exit with the real Linux services and a main
// window that asks for a restart on its first run, as the Restart command does. Each run
// appends its process id and arguments to the file named by NKMIDI_PROBE_LOG.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <unistd.h>

#include "TempFolder.h"
#include "app/CnkMidiApp.h"
#include "app/linux/ExecRelauncher.h"
#include "app/linux/FlockInstanceLock.h"
#include "app/linux/LinuxFolderSystem.h"
#include "app/linux/StderrMessageBox.h"

namespace {

class RestartOnceWindow : public nkmidi::MainWindow {
public:
    RestartOnceWindow(nkmidi::CnkMidiApp& app, std::string runLine)
        : app_(app), runLine_(std::move(runLine)) {}
    void SetStartProfile(const std::string& name) override { runLine_ += " profile=" + name; }
    void RunModal() override {
        const std::string log = std::getenv("NKMIDI_PROBE_LOG");
        const bool firstRun = nkmidi::test::ReadFile(log).empty();
        std::ofstream(log, std::ios::app) << runLine_ << "\n";
        app_.RestartRequested = firstRun;
    }

private:
    nkmidi::CnkMidiApp& app_;
    std::string runLine_;
};

class RestartOnceWindows : public nkmidi::MainWindowFactory {
public:
    explicit RestartOnceWindows(std::string runLine) : runLine_(std::move(runLine)) {}
    std::unique_ptr<nkmidi::MainWindow> Create(nkmidi::CnkMidiApp& app) override {
        return std::make_unique<RestartOnceWindow>(app, runLine_);
    }

private:
    std::string runLine_;
};

} // namespace

int main(int argc, char** argv) {
    std::string runLine = "pid=" + std::to_string(::getpid()) + " args=";
    for (int i = 1; i < argc; ++i) {
        runLine += "[" + std::string(argv[i]) + "]";
    }
    nkmidi::LinuxFolderSystem folders;
    nkmidi::StderrMessageBox boxes("nkMidi", std::cerr);
    nkmidi::FlockInstanceLockService locks;
    nkmidi::ExecRelauncher relauncher;
    RestartOnceWindows windows(runLine);
    nkmidi::CnkMidiApp app({folders,
                            boxes,
                            locks,
                            relauncher,
                            windows,
                            &std::cout,
                            [] { return std::string("unknown"); },
                            nullptr,
                            {}});
    app.InitInstance(std::vector<std::string>(argv, argv + argc));
    return app.ExitInstance();
}
