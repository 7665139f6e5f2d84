// What a MIDI event becomes on its way to the network.
#pragma once

#include "command/CommandOutput.h"

namespace nkmidi {

// The NOTE OFF filter: with it on, a NOTE ON of any channel with velocity 0 is not forwarded.
// A real NOTE OFF (0x80 to 0x8F) always passes.
bool IsFilteredNoteOff(bool filterNoteOff, int status, int data2);

// One MIDI event: the filter, then its command text forwarded.
void SendMidiEvent(CommandOutput& output, int device, int status, int data1, int data2);

} // namespace nkmidi
