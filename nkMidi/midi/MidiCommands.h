// Forwarding of MIDI events and the REMOTE message that every forwarded event is sent in.
#pragma once

#include "midi/CommandHost.h"

namespace nkmidi {

// The NOTE OFF filter: with it on, a NOTE ON of any channel with velocity 0 is not forwarded.
// A real NOTE OFF (0x80 to 0x8F) always passes.
bool IsFilteredNoteOff(bool filterNoteOff, int status, int data2);

// One MIDI event: the filter, then LastCommandText, MsgCommandTextChanged (wParam 0, lParam the
// device) to the settings dialog,
// SignalActivity and SendRemoteMessage.
void SendMidiEvent(CommandHost& host, int device, int status, int data1, int data2);

// Wraps LastCommandText in the REMOTE message of the current sender and addressee and sends it.
void SendRemoteMessage(CommandHost& host);

} // namespace nkmidi
