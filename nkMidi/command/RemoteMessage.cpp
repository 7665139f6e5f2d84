#include "command/RemoteMessage.h"

#include "command/NkComLinkLibrary.h"

namespace nkmidi {

std::string ComposeRemoteMessage(std::string_view applicationId, std::string_view destination,
                                 std::string_view commandText) {
    const std::string command = EscapeField(commandText);
    const std::string addressee = EscapeField(destination);
    const std::string sender =
        EscapeField(applicationId.empty() ? kDefaultSenderName : applicationId);
    std::string message = "REMOTE: \"";
    message += sender;
    message += "\" \"";
    message += addressee;
    message += "\" \"";
    message += command;
    message += "\" 1";
    return message;
}

} // namespace nkmidi
