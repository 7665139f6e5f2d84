// The command text that names every forwarded event. Both the MIDI path and the COM switches
// compose with this function.
#pragma once

#include <string>
#include <string_view>

namespace nkmidi {

// The command name used while TextCmd is empty.
inline constexpr std::string_view kDefaultCommandName = "AUXMIDI";

// "%s/%d/%d/%d/%d": the command name (TextCmd, or AUXMIDI when it is empty), then device,
// status, data 1 and data 2 in decimal, e.g. AUXMIDI/1/144/60/100.
std::string ComposeCommandText(std::string_view textCmd, int device, int status, int data1,
                               int data2);

} // namespace nkmidi
