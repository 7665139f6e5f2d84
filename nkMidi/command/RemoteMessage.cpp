#include "command/RemoteMessage.h"

#include "command/NkComLinkLibrary.h"

namespace nkmidi {

std::string ComposeCommandText(std::string_view textCmd, int device, int status, int data1,
                               int data2) {
    std::string text(textCmd.empty() ? kDefaultCommandName : textCmd);
    for (int number : {device, status, data1, data2}) {
        text += '/';
        text += std::to_string(number);
    }
    return text;
}

bool IsFilteredNoteOff(bool filterNoteOff, int status, int data2) {
    return filterNoteOff && (status & 0xF0) == 0x90 && data2 == 0;
}

std::string ComposeRemoteMessage(std::string_view applicationId, std::string_view destination,
                                 std::string_view commandText) {
    // The fields are escaped before the quotes are added, so the delimiters themselves stay
    // unescaped.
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
