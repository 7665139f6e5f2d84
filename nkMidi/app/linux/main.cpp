// nkMidi on Linux: start-up, the main window's run, and the exit step. Without a desktop
// (no DISPLAY or WAYLAND_DISPLAY) the program runs headless: Qt's offscreen platform, boxes
// and balloons on standard error, and no tray icon. The answers to --help and --version go to
// standard output without a desktop or when started from a terminal.
#include "app/CnkMidiApp.h"
#include "app/linux/ExecRelauncher.h"
#include "app/linux/FlockInstanceLock.h"
#include "app/linux/LinuxFolderSystem.h"
#include "app/linux/LinuxProgram.h"
#include "app/linux/StderrMessageBox.h"
#include "app/qt/QtMessageBox.h"
#include "command/NkComLinkLibrary.h"

#include <QApplication>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

bool IsHeadless() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && *platform != '\0') {
        return std::string_view(platform) == "offscreen" || std::string_view(platform) == "minimal";
    }
    return std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr;
}

// Started from a terminal: one of the standard streams is one, as a shell gives them; a
// desktop's menu or autostart gives none.
bool HasTerminal() {
    return ::isatty(STDIN_FILENO) == 1 || ::isatty(STDOUT_FILENO) == 1 ||
           ::isatty(STDERR_FILENO) == 1;
}

} // namespace

int main(int argc, char** argv) {
    using namespace nkmidi;
    const bool headless = IsHeadless();
    if (headless) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    // The toolkit gets the program's name only: it would take away the options it reserves
    // for itself (-style, -platform, -reverse and others) and act on them, while nkMidi's own
    // command line must be seen, and relaunched, exactly as given.
    const std::vector<std::string> arguments(argv, argv + argc);
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argv[0], nullptr};
    QApplication qt(toolkitArgc, toolkitArgv);
    QApplication::setQuitOnLastWindowClosed(false);

    LinuxFolderSystem folders;
    const std::string name = ApplicationName(folders.ProgramPath());
    StderrMessageBox stderrBoxes(name, std::cerr);
    QtMessageBox desktopBoxes(name);
    MessageBoxService& boxes = headless ? static_cast<MessageBoxService&>(stderrBoxes)
                                        : static_cast<MessageBoxService&>(desktopBoxes);
    if (!headless) {
        nkmsg::SetMessageBoxService(&desktopBoxes);
    }
    FlockInstanceLockService locks;
    ExecRelauncher relauncher;
    // The main window's parts are made during start-up, when the application object exists.
    CnkMidiApp* application = nullptr;
    LinuxProgram mainWindows(headless,
                             [&application] { application->NoteUnansweredSettingsDialog(); });

    std::ostream* terminal = headless || HasTerminal() ? &std::cout : nullptr;
    CnkMidiApp app(
        {folders, boxes, locks, relauncher, mainWindows, terminal, &QueryLinkLibraryVersion});
    application = &app;
    app.InitInstance(arguments);
    const int exitCode = app.ExitInstance();
    nkmsg::SetMessageBoxService(nullptr);
    return exitCode;
}
