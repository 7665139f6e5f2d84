// The system audio commands of the switches on Windows: WM_APPCOMMAND sent to the main window,
// which has no handler of its own for it, so the default processing hands the command to the
// system, which steps or mutes the master volume.
#pragma once

#include "switches/AudioMute.h"

#include <windows.h>

namespace nkmidi {

// lParam of WM_APPCOMMAND: the command in the high word; no device bits, no key states.
LPARAM AppCommandParameter(AudioCommand command);

class AppCommandMute final : public AudioMute {
public:
    explicit AppCommandMute(HWND window) : window_(window) {}
    bool Execute(AudioCommand command) override;

private:
    HWND window_;
};

} // namespace nkmidi
