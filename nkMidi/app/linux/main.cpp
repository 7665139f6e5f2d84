// nkMidi on Linux: start-up, the main window's run, and the exit step. Without a desktop (no
// DISPLAY or WAYLAND_DISPLAY, or a DISPLAY that cannot be opened) the program runs headless: Qt's
// offscreen platform, boxes and balloons on standard error, and no tray icon. The answers to
// --help and --version go to standard output without a desktop or when started from a terminal.
// The toolkit starts only when a box on the desktop or the main window needs it, so the command
// line and its answers need no display, and the single-instance lock is taken before it.
#include "app/CnkMidiApp.h"
#include "app/linux/DesktopChoice.h"
#include "app/linux/ExecRelauncher.h"
#include "app/linux/FlockInstanceLock.h"
#include "app/linux/LinuxFolderSystem.h"
#include "app/linux/LinuxProgram.h"
#include "app/linux/StderrMessageBox.h"
#include "app/linux/UnixInstanceChannel.h"
#include "app/qt/QtMessageBox.h"
#include "app/qt/QtToolkit.h"
#include "base/NameAfterFile.h"
#include "command/NkComLinkLibrary.h"

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Started from a terminal: one of the standard streams is one, as a shell gives them; a
// desktop's menu or autostart gives none.
bool HasTerminal() {
    return ::isatty(STDIN_FILENO) == 1 || ::isatty(STDOUT_FILENO) == 1 ||
           ::isatty(STDERR_FILENO) == 1;
}

} // namespace

int main(int argc, char** argv) {
    using namespace nkmidi;
    const DesktopChoice desktop = ChooseDesktop();
    const bool headless = desktop.Headless;
    if (headless) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    const std::vector<std::string> arguments(argv, argv + argc);
    QtToolkit toolkit(argv[0]);

    LinuxFolderSystem folders;
    const std::string name = NameAfterFile(folders.ProgramPath());
    StderrMessageBox stderrBoxes(name, std::cerr);
    QtMessageBox desktopBoxes(name, &toolkit);
    MessageBoxService& boxes = headless ? static_cast<MessageBoxService&>(stderrBoxes)
                                        : static_cast<MessageBoxService&>(desktopBoxes);
    if (!headless) {
        nkmsg::SetMessageBoxService(&desktopBoxes);
    }
    FlockInstanceLockService locks;
    ExecRelauncher relauncher;
    // The main window's parts are made during start-up, when the application object exists.
    CnkMidiApp* application = nullptr;
    UnixInstanceChannel instances;
    LinuxProgram mainWindows(
        headless, [&application] { application->NoteUnansweredSettingsDialog(); },
        [&toolkit, &desktop] {
            if (!desktop.Problem.empty()) {
                std::cerr << desktop.Problem << std::endl;
            }
            toolkit.Start();
        },
        &instances);

    std::ostream* terminal = headless || HasTerminal() ? &std::cout : nullptr;
    // The state goes to standard output wherever it is asked from: a script reads it there.
    CnkMidiApp app({folders, boxes, locks, relauncher, mainWindows, terminal,
                    &QueryLinkLibraryVersion, &instances, [] { return &std::cout; }});
    application = &app;
    app.InitInstance(arguments);
    const int exitCode = app.ExitInstance();
    nkmsg::SetMessageBoxService(nullptr);
    return exitCode;
}
