// The one path of every forwarded event, a MIDI message or a switch.
#pragma once

#include "command/CommandOutput.h"

#include <string>

namespace nkmidi {

// The command text becomes LastCommandText, the settings dialog hears of it (message 1028,
// lParam the device), the tray icon shows activity, and the text goes to the network in the
// REMOTE message of the current sender and addressee.
void ForwardCommand(CommandOutput& output, const std::string& commandText, int device);

} // namespace nkmidi
