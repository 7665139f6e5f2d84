/*
 * Joins a command name and four numbers with slashes, and tells which note-offs the filter drops.
 */
#include "command/CommandComposer.h"

namespace nkmidi {

std::string ComposeCommandText(std::string_view textCmd, int device, int status, int data1,
                               int data2) {
    std::string text(textCmd.empty() ? kDefaultCommandName : textCmd);
    for (int number : {device, status, data1, data2}) {
        text += '/';
        text += std::to_string(number);
    }
    return text;
}

bool IsFilteredNoteOff(bool filterNoteOff, int status, int data2) {
    // The mask removes the channel, so 0x93 with data2 0 matches; a true note-off such as 0x83
    // does not.
    return filterNoteOff && (status & 0xF0) == 0x90 && data2 == 0;
}

} // namespace nkmidi
