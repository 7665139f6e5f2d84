#include "command/ForwardCommand.h"

#include "base/WindowMessages.h"
#include "command/CommandComposer.h"

namespace nkmidi {

void ForwardCommand(CommandOutput& output, const std::string& commandText, int device) {
    output.SetLastCommandText(commandText);
    output.PostToSettingsDialog(MsgCommandTextChanged, 0, device);
    output.SignalActivity();
    const Settings& settings = output.LiveSettings();
    output.SendToNetwork(
        ComposeRemoteMessage(settings.ApplicationId, settings.Destination, commandText));
}

} // namespace nkmidi
