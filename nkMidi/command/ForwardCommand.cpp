#include "command/ForwardCommand.h"

#include "base/WindowMessages.h"
#include "command/CommandComposer.h"

namespace nkmidi {

void ForwardCommand(CommandOutput& output, const std::string& commandText, int device,
                    std::optional<SwitchLamp> lamp) {
    output.SetLastCommandText(commandText);
    output.PostToSettingsDialog(MsgCommandTextChanged, 0, device);
    if (lamp) {
        output.PostToSettingsDialog(MsgSwitchLamp, static_cast<std::uintptr_t>(lamp->Line),
                                    lamp->Pressed ? 1 : 0);
    }
    output.SignalActivity();
    const Settings& settings = output.LiveSettings();
    output.SendToNetwork(
        ComposeRemoteMessage(settings.ApplicationId, settings.Destination, commandText));
}

} // namespace nkmidi
