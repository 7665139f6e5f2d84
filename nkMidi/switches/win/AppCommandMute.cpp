#include "switches/win/AppCommandMute.h"

namespace nkmidi {

LPARAM AppCommandParameter(AudioCommand command) {
    switch (command) {
    case AudioCommand::VolumeDown:
        return MAKELPARAM(0, APPCOMMAND_VOLUME_DOWN);
    case AudioCommand::VolumeUp:
        return MAKELPARAM(0, APPCOMMAND_VOLUME_UP);
    case AudioCommand::VolumeMute:
        return MAKELPARAM(0, APPCOMMAND_VOLUME_MUTE);
    }
    return 0;
}

bool AppCommandMute::Execute(AudioCommand command) {
    // The result of WM_APPCOMMAND says only whether a window handled it; the system's default
    // processing gives no answer of its own.
    SendMessageA(window_, WM_APPCOMMAND, reinterpret_cast<WPARAM>(window_),
                 AppCommandParameter(command));
    return true;
}

} // namespace nkmidi
