// The two texts that every forwarded event becomes: the command text that names the event and
// the REMOTE message that carries it to Nukalog. Both the MIDI path and the COM switches
// compose with these functions.
#pragma once

#include <string>
#include <string_view>

namespace nkmidi {

// The command name used while TextCmd is empty.
inline constexpr std::string_view kDefaultCommandName = "AUXMIDI";
// The sender named while ApplicationId is empty.
inline constexpr std::string_view kDefaultSenderName = "MIDI";

// "%s/%d/%d/%d/%d": the command name (TextCmd, or AUXMIDI when it is empty), then device,
// status, data 1 and data 2 in decimal, e.g. AUXMIDI/1/144/60/100.
std::string ComposeCommandText(std::string_view textCmd, int device, int status, int data1,
                               int data2);

// REMOTE: "sender" "addressee" "command text" 1, each field escaped with NKCOM_esc. The sender
// is applicationId, or MIDI when it is empty; the addressee may be empty.
std::string ComposeRemoteMessage(std::string_view applicationId, std::string_view destination,
                                 std::string_view commandText);

} // namespace nkmidi
