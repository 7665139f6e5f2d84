// The devices as the program sees them: the MIDI inputs with the numbers and names that it
// shows, and the serial ports under their COM names with their device paths.
#pragma once

#include "midi/MidiInputService.h"
#include "switches/linux/LinuxSerialPorts.h"

#include <string>
#include <vector>

namespace nkdevices {

// One line per MIDI input the service lists: its number and name, and why the program does
// not offer it when it does not (a number above the five slots, or no name).
std::vector<std::string> ListMidiInputs(nkmidi::MidiInputService& service);

// One line per serial port in the order of the program's port list: the COM name, the device
// path, and [ComPaths] when the path is pinned there.
std::vector<std::string> ListSerialPorts(nkmidi::LinuxSerialPorts& ports);

} // namespace nkdevices
