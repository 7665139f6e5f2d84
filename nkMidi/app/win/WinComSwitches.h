// The COM port switches of the running program on Windows: the serial ports of the registry
// list, the opening error dialog, the audio commands by WM_APPCOMMAND to the main window, and
// the main window as their host.
#pragma once

#include "app/ComSwitchesBinding.h"
#include "switches/win/AppCommandMute.h"
#include "switches/win/WinSerialPorts.h"

#include <memory>

namespace nkmidi {

// The Windows services of the switches, made before the binding that uses them.
class WinComServices {
protected:
    WinComServices(CnkMidiDlg& hub, std::unique_ptr<ComPortErrorPrompt> prompt)
        : prompt_(std::move(prompt)), mute_(ToNativeHandle<HWND>(hub.Handle())) {}

    std::unique_ptr<ComPortErrorPrompt> prompt_;
    WinSerialPorts ports_;
    AppCommandMute mute_;
};

class WinComSwitches : private WinComServices, public ComSwitchesBinding {
public:
    WinComSwitches(CnkMidiDlg& hub, std::unique_ptr<ComPortErrorPrompt> prompt)
        : WinComServices(hub, std::move(prompt)), ComSwitchesBinding(hub, ports_, *prompt_, mute_) {
    }
};

} // namespace nkmidi
