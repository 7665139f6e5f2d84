// What every forwarded event becomes: its command text, which the MIDI path and the COM switches
// compose alike, and the REMOTE message that carries it to Nukalog, in which the sender, the
// addressee and the command text are escaped by the link library and put between double quotes.
#pragma once

#include <string>
#include <string_view>

namespace nkmidi {

// The status of every switch command (NOTE ON on channel 1), and its data 2 for a pressed switch.
inline constexpr int kSwitchCommandStatus = 144;
inline constexpr int kSwitchPressedValue = 127;

// The command name used while TextCmd is empty.
inline constexpr std::string_view kDefaultCommandName = "AUXMIDI";

// "%s/%d/%d/%d/%d": the command name (TextCmd, or AUXMIDI when it is empty), then device,
// status, data 1 and data 2 in decimal, e.g. AUXMIDI/1/144/60/100.
std::string ComposeCommandText(std::string_view textCmd, int device, int status, int data1,
                               int data2);

// The NOTE OFF filter: with it on, a NOTE ON of any channel with velocity 0 is not forwarded.
// A real NOTE OFF (0x80 to 0x8F) always passes.
bool IsFilteredNoteOff(bool filterNoteOff, int status, int data2);

// The sender named while ApplicationId is empty.
inline constexpr std::string_view kDefaultSenderName = "MIDI";

// REMOTE: "sender" "addressee" "command text" 1, each field escaped with NKCOM_esc. The sender
// is applicationId, or MIDI when it is empty; the addressee may be empty.
std::string ComposeRemoteMessage(std::string_view applicationId, std::string_view destination,
                                 std::string_view commandText);

} // namespace nkmidi
