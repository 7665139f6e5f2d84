/*
 * Drops a MIDI event that the filter holds back, or composes its command text and forwards it.
 */
#include "midi/MidiCommands.h"

#include "command/CommandComposer.h"
#include "command/ForwardCommand.h"

namespace nkmidi {

bool IsFilteredNoteOff(bool filterNoteOff, int status, int data2) {
    // The mask removes the channel: 0x95 gives 0x90 and can match, 0x85 gives 0x80 and cannot.
    return filterNoteOff && (status & 0xF0) == 0x90 && data2 == 0;
}

void SendMidiEvent(CommandOutput& output, int device, int status, int data1, int data2) {
    const Settings& settings = output.LiveSettings();
    if (IsFilteredNoteOff(settings.FilterNoteOff, status, data2)) {
        return;
    }
    ForwardCommand(output, ComposeCommandText(settings.TextCmd, device, status, data1, data2),
                   device);
}

} // namespace nkmidi
