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

void AppCommandMute::Execute(AudioCommand command) const {
    SendMessageA(window_, WM_APPCOMMAND, reinterpret_cast<WPARAM>(window_),
                 AppCommandParameter(command));
}

} // namespace nkmidi
