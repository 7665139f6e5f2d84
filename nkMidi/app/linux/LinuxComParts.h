// The COM port switches of the running program on Linux: the serial ports with the pins of the
// ini file's [ComPaths] section, the opening error dialog (or, headless, the choice that changes
// no stored setting), the PulseAudio mute, and the switches themselves, posting to the main
// window. Serial device nodes that come and go are the main window's device-change trigger.
#pragma once

#include "app/CnkMidiDlg.h"
#include "switches/ComSwitchOperations.h"
#include "switches/IniComPathPins.h"
#include "switches/linux/DeviceNodeWatcher.h"
#include "switches/linux/LinuxSerialPorts.h"
#include "switches/linux/PulseAudioMute.h"

#include <memory>

namespace nkmidi {

class LinuxComParts {
public:
    // calls and folders stand in for the system's in tests. The port list is enumerated once.
    LinuxComParts(CnkMidiDlg& hub, bool headless,
                  const SerialSystemCalls& calls = SystemSerialCalls(),
                  DeviceNodeFolders folders = {});
    LinuxComParts(const LinuxComParts&) = delete;
    LinuxComParts& operator=(const LinuxComParts&) = delete;

    // What the main window drives.
    ComSwitchOperations& Switches() { return switches_; }

private:
    // Why the last port would not open, with its device path: missing, busy (and held by
    // which program), refused (and which group may open it) or without modem-status lines.
    std::string OpenFailureHint() const;

    CnkMidiDlg& hub_;
    IniComPathPins pins_;
    std::unique_ptr<ComPortErrorPrompt> prompt_;
    LinuxSerialPorts ports_;
    PulseAudioMute mute_;
    ComSwitchOperations switches_;
    DeviceNodeWatcher nodeWatcher_;
};

} // namespace nkmidi
