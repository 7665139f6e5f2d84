// nkMidi on Windows: start-up, the main window's run, and the exit step, with the Win32
// services and views.
#include "app/CnkMidiApp.h"
#include "app/MidiDevicesBinding.h"
#include "app/SettingsDialogBinding.h"
#include "app/win/MutexInstanceLock.h"
#include "app/win/ShellRelauncher.h"
#include "app/win/Win32FolderSystem.h"
#include "app/win/Win32MainWindow.h"
#include "app/win/Win32MessageBox.h"
#include "app/win/WinComSwitches.h"
#include "base/win/Win32WindowPoster.h"
#include "config/IniAccess.h"
#include "command/NkComLinkLibrary.h"
#include "midi/win/WinMmMidiInputService.h"
#include "settings/win/Win32SettingsDialogRunner.h"
#include "switches/win/Win32ComPortErrorDialog.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdlib>

namespace {

using namespace nkmidi;

Subsystems MakeProgramSubsystems(CnkMidiDlg& hub) {
    auto midi = std::make_unique<MidiDevicesBinding>(
        hub, std::make_unique<WinMmMidiInputService>(),
        std::make_unique<Win32WindowPoster>(ToNativeHandle<HWND>(hub.Handle())));
    auto com = std::make_unique<WinComSwitches>(
        hub, std::make_unique<Win32ComPortErrorPrompt>(ToNativeHandle<HWND>(hub.Handle())));
    auto dialog = std::make_unique<SettingsDialogBinding>(
        hub, *midi, *com,
        [&hub](SettingsDialogHost& host, MidiDeviceSlotSource& devices, ComPortSource& ports) {
            return std::make_unique<Win32SettingsDialogRunner>(ToNativeHandle<HWND>(hub.Handle()),
                                                               host, devices, ports, hub.Ini(),
                                                               hub.MessageBoxes());
        });
    return {std::move(midi), std::move(com), std::move(dialog)};
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);

    Win32FolderSystem folders;
    Win32MessageBox boxes(ApplicationName(folders.ProgramPath()));
    MutexInstanceLockService locks;
    ShellRelauncher relauncher;
    Win32MainWindowFactory mainWindows(instance, boxes, &MakeProgramSubsystems);

    // A program of the desktop: its answers to --help and --version are shown in a box.
    CnkMidiApp app(
        {folders, boxes, locks, relauncher, mainWindows, nullptr, &QueryLinkLibraryVersion});
    app.InitInstance(std::vector<std::string>(__argv, __argv + __argc));
    return app.ExitInstance();
}
