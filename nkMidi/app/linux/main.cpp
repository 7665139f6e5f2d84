// nkMidi on Linux: start-up, the main window's run, and the exit step.
#include <iostream>

#include "app/CnkMidiApp.h"
#include "app/StandInMainWindow.h"
#include "app/linux/ExecRelauncher.h"
#include "app/linux/FlockInstanceLock.h"
#include "app/linux/LinuxFolderSystem.h"
#include "app/linux/StderrMessageBox.h"

int main(int argc, char** argv) {
    using namespace nkmidi;
    LinuxFolderSystem folders;
    StderrMessageBox messageBoxes(ApplicationName(folders.ProgramPath()), std::cerr);
    FlockInstanceLockService locks;
    ExecRelauncher relauncher;
    StandInMainWindowFactory mainWindows(std::cout);

    CnkMidiApp app({folders, messageBoxes, locks, relauncher, mainWindows});
    app.InitInstance(std::vector<std::string>(argv, argv + argc));
    return app.ExitInstance();
}
