// The REMOTE message that carries a command text to Nukalog, and its sending: the sender, the
// addressee and the command text are escaped by the link library, put between double quotes
// and handed to it.
#pragma once

#include "command/CommandOutput.h"

#include <string>
#include <string_view>

namespace nkmidi {

// The sender named while ApplicationId is empty.
inline constexpr std::string_view kDefaultSenderName = "MIDI";

// REMOTE: "sender" "addressee" "command text" 1, each field escaped with NKCOM_esc. The sender
// is applicationId, or MIDI when it is empty; the addressee may be empty.
std::string ComposeRemoteMessage(std::string_view applicationId, std::string_view destination,
                                 std::string_view commandText);

// Wraps the command text in the REMOTE message of the live sender (ApplicationId) and
// addressee (Destination) and hands it to the link library. No result: the link's state is
// told apart (CommandOutput::LinkUp).
void SendRemoteMessage(CommandOutput& output, std::string_view commandText);

} // namespace nkmidi
