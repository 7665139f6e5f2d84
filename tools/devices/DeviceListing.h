// The devices as the program sees them: the MIDI inputs with the numbers and names that it
// shows, and the serial ports under their COM names with their device paths.
#pragma once

#include "config/Settings.h"
#include "midi/MidiInputService.h"
#include "switches/linux/LinuxSerialPorts.h"

#include <string>
#include <vector>

namespace nkdevices {

// The MIDI inputs with the numbers that their commands carry, as nkMidi numbers them with the
// selection and device names of its settings: first the five slots in order, each with the
// device that it holds ("[selected]") or that its row offers, or the device that a selected slot
// waits for; then each device that no slot shows, and why (a number above the five that nkMidi
// uses, no name, or every row taken).
std::vector<std::string> ListMidiInputs(nkmidi::MidiInputService& service,
                                        const nkmidi::Settings& settings = {});

// One line per serial port in the order of the program's port list: the COM name, the device
// path, and [ComPaths] when the path is pinned there.
std::vector<std::string> ListSerialPorts(nkmidi::LinuxSerialPorts& ports);

} // namespace nkdevices
