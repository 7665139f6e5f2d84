// The REMOTE message that carries a command text to Nukalog: the sender, the addressee and the
// command text are escaped by the link library and put between double quotes.
#pragma once

#include <string>
#include <string_view>

namespace nkmidi {

// The sender named while ApplicationId is empty.
inline constexpr std::string_view kDefaultSenderName = "MIDI";

// REMOTE: "sender" "addressee" "command text" 1, each field escaped with NKCOM_esc. The sender
// is applicationId, or MIDI when it is empty; the addressee may be empty.
std::string ComposeRemoteMessage(std::string_view applicationId, std::string_view destination,
                                 std::string_view commandText);

} // namespace nkmidi
