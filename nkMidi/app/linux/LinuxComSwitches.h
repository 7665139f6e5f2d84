// The COM port switches of the running program on Linux: the serial ports with the pins of
// the ini file's [ComPaths] section, the opening error dialog (or, headless, the choice that
// changes no stored setting), the PulseAudio mute, and the main window as their host. Serial
// device nodes that come and go are the main window's device-change trigger.
#pragma once

#include "app/ComSwitchesBinding.h"
#include "switches/IniComPathPins.h"
#include "switches/linux/DeviceNodeWatcher.h"
#include "switches/linux/LinuxSerialPorts.h"
#include "switches/linux/PulseAudioMute.h"

#include <memory>

namespace nkmidi {

// The Linux services of the switches, made before the binding that uses them.
class LinuxComServices {
protected:
    LinuxComServices(CnkMidiDlg& hub, bool headless, const SerialSystemCalls& calls);
    const ComPathPins& Pins() const { return pins_; }

    CnkMidiDlg& hub_;
    IniComPathPins pins_;
    std::unique_ptr<ComPortErrorPrompt> prompt_;
    LinuxSerialPorts ports_;
    PulseAudioMute mute_;

private:
    // Why the last port would not open, with its device path: missing, busy (and held by
    // which program), refused (and which group may open it) or without modem-status lines.
    std::string OpenFailureHint() const;
};

class LinuxComSwitches : private LinuxComServices, public ComSwitchesBinding {
public:
    // calls and folders stand in for the system's in tests.
    LinuxComSwitches(CnkMidiDlg& hub, bool headless,
                     const SerialSystemCalls& calls = SystemSerialCalls(),
                     DeviceNodeFolders folders = {});

private:
    DeviceNodeWatcher nodeWatcher_;
};

} // namespace nkmidi
