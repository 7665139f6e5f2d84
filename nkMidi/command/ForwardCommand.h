// The one path of every forwarded event, a MIDI message or a switch.
#pragma once

#include "command/CommandOutput.h"

#include <optional>
#include <string>

namespace nkmidi {

// The state of a switch line for its lamp in the settings dialog.
struct SwitchLamp {
    int Line = 0;
    bool Pressed = false;
};

// The command text becomes LastCommandText, the settings dialog hears of it (message 1028,
// lParam the device) and, for a switch, of its line's state (message 1029), the tray icon shows
// activity, and the text goes to the network (SendRemoteMessage). The dialog's messages are posted
// before the send, so that they are queued even when the send runs a nested loop (a message box of
// the link library). While the link cannot reach the network (LinkUp), the text is still handed to
// it but not shown as sent.
void ForwardCommand(CommandOutput& output, const std::string& commandText, int device,
                    std::optional<SwitchLamp> lamp = std::nullopt);

} // namespace nkmidi
