// The smaller Win32 services of nkMidi on the real functions: the folders, the named mutex,
// the registry list of serial ports, nkCom's version resource and the audio commands.
#include "nkMidiWineChecks.h"

#include "WindowsTestSupport.h"

#include "app/win/MutexInstanceLock.h"
#include "app/win/Win32FolderSystem.h"
#include "switches/win/AppCommandMute.h"
#include "switches/win/WinSerialPorts.h"

#include <LibraryVersion.h>

#include <algorithm>
#include <string>
#include <vector>

using wintest::Check;

namespace {

using namespace nkmidi;

// Windows lists the serial ports present under this key of HKEY_LOCAL_MACHINE: the value name is
// the device, the data its COM name.
constexpr const char* kSerialCommKey = "HARDWARE\\DEVICEMAP\\SERIALCOMM";

void CheckFolders() {
    Win32FolderSystem folders;
    const auto data = folders.ApplicationDataFolder();
    Check(data && *data == "C:\\ProgramData",
          "the machine-wide application data folder is C:\\ProgramData: " + data.value_or(""));
    // The size test guards substr: for a shorter path, size() - 4 would wrap round to a huge
    // position and substr would throw.
    const std::string program = folders.ProgramPath();
    Check(program.size() > 4 && program.substr(program.size() - 4) == ".exe" &&
              folders.Exists(program),
          "the program path names the running program file: " + program);
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    const std::string folder = std::string(temp) + "nkMidiFolderCheck";
    // Removes the folder of an earlier run, so that its existence afterwards is the work of
    // CreateFolder.
    RemoveDirectoryA(folder.c_str());
    folders.CreateFolder(folder);
    Check(folders.Exists(folder) && !folders.Exists(folder + "\\none"),
          "a created folder exists, a missing one does not");
}

void CheckInstanceLock() {
    // A named mutex is known by its name and not by its owner, so two requests from the same
    // process are enough to show the conflict.
    MutexInstanceLockService locks;
    InstanceLockResult first = locks.Acquire("nkMidiWineCheck");
    InstanceLockResult second = locks.Acquire("nkMidiWineCheck");
    Check(first.Lock && !first.AlreadyHeld && second.AlreadyHeld,
          "a second CreateMutexA of the name reports ERROR_ALREADY_EXISTS");
    // The name lives until the last handle to the mutex is closed, so both results give up their
    // lock before the third request.
    first.Lock.reset();
    second.Lock.reset();
    InstanceLockResult again = locks.Acquire("nkMidiWineCheck");
    Check(again.Lock && !again.AlreadyHeld, "once every handle is closed, the lock is free");
}

// Values of the test's own in the registry list, removed again afterwards.
void CheckSerialPortList() {
    HKEY key = nullptr;
    // Opens the key if it exists already; a key created here is volatile and gone after a restart.
    // The right to set values also covers deleting them.
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, kSerialCommKey, 0, nullptr, REG_OPTION_VOLATILE,
                    KEY_SET_VALUE, nullptr, &key, nullptr);
    // The numbers lie above 200 to stand apart from real ports. COM203 appears under two devices
    // and is expected twice, com207 tests the letter case, and "COM 205" with its blank still
    // counts as 205.
    const std::vector<std::pair<std::string, std::string>> values = {
        {"\\Device\\nkTest1", "COM203"},  {"\\Device\\nkTest2", "com207"},
        {"\\Device\\nkTest3", "COM210"},  {"\\Device\\nkTest4", "COM202"},
        {"\\Device\\nkTest5", "COM 205"}, {"\\Device\\nkTest6", "LPT1"},
        {"\\Device\\nkTest7", "COM0"},    {"\\Device\\nkTest8", "COM256"},
        {"\\Device\\nkTest9", "COM203"},
    };
    for (const auto& [name, data] : values) {
        // The size of a REG_SZ value includes the terminating zero, hence the one added.
        RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                       static_cast<DWORD>(data.size() + 1));
    }
    // 204 would be a valid port number, so only its type can keep it out of the list.
    const DWORD number = 204;
    RegSetValueExA(key, "\\Device\\nkTestNumber", 0, REG_DWORD,
                   reinterpret_cast<const BYTE*>(&number), sizeof number);

    WinSerialPorts ports;
    std::vector<int> listed = ports.ListComNumbers();
    // Drops the machine's own ports, such as COM1, which would make the result depend on where the
    // test runs.
    listed.erase(std::remove_if(listed.begin(), listed.end(), [](int n) { return n < 200; }),
                 listed.end());
    // The registry promises no order of values; sorting makes the comparison exact and keeps the
    // duplicate.
    std::sort(listed.begin(), listed.end());
    Check(listed == std::vector<int>({202, 203, 203, 205, 207, 210}),
          "the registry list gives its COM values, in any case, twice when twice, not LPT1, "
          "COM0, COM256 or a number value");
    // Only the values are deleted, after the list was read; the key stays, as it may belong to the
    // system.
    for (const auto& entry : values) {
        RegDeleteValueA(key, entry.first.c_str());
    }
    RegDeleteValueA(key, "\\Device\\nkTestNumber");
    RegCloseKey(key);

    const SerialOpenResult missing = ports.Open("COM231", false, false);
    Check(missing.Status == SerialOpenStatus::OpenFailed && !missing.Port,
          "a port that does not exist cannot be opened");
}

// The program binds nkCom.dll by import, so it is loaded whenever the program runs.
void CheckLibraryVersion() {
    // The reference is not given back, so the library stays loaded until the process ends.
    LoadLibraryA("nkCom.dll");
    Check(nkcom::QueryLibraryVersion() == "2.0.8.0",
          "nkCom's version from the loaded nkCom.dll's version resource is 2.0.8.0");
}

// The command number sits in the high word: volume down is 9, and 9 shifted left by 16 bits is
// 0x90000; up is 10 and mute is 8.
void CheckAudioCommands() {
    Check(AppCommandParameter(AudioCommand::VolumeDown) == 0x90000 &&
              AppCommandParameter(AudioCommand::VolumeUp) == 0xA0000 &&
              AppCommandParameter(AudioCommand::VolumeMute) == 0x80000,
          "the audio commands are WM_APPCOMMAND volume down, up and mute in the high word");
}

} // namespace

void CheckServices() {
    CheckFolders();
    CheckInstanceLock();
    CheckSerialPortList();
    CheckLibraryVersion();
    CheckAudioCommands();
}
