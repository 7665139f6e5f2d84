#include "command/ForwardCommand.h"

#include "base/WindowMessages.h"
#include "command/RemoteMessage.h"

namespace nkmidi {

void ForwardCommand(CommandOutput& output, const std::string& commandText, int device,
                    std::optional<SwitchLamp> lamp) {
    // Only commands that reach the network are shown as sent; the lamp shows the switch.
    const bool linkUp = output.LinkUp();
    if (linkUp) {
        output.SetLastCommandText(commandText);
        output.PostToSettingsDialog(MsgCommandTextChanged, 0, device);
    }
    if (lamp) {
        output.PostToSettingsDialog(MsgSwitchLamp, static_cast<std::uintptr_t>(lamp->Line),
                                    lamp->Pressed ? 1 : 0);
    }
    if (linkUp) {
        output.SignalActivity();
    }
    SendRemoteMessage(output, commandText);
}

} // namespace nkmidi
