#include "midi/MidiCommands.h"

#include "base/WindowMessages.h"
#include "command/CommandComposer.h"

namespace nkmidi {

bool IsFilteredNoteOff(bool filterNoteOff, int status, int data2) {
    return filterNoteOff && (status & 0xF0) == 0x90 && data2 == 0;
}

void SendMidiEvent(CommandHost& host, int device, int status, int data1, int data2) {
    const Settings& settings = host.LiveSettings();
    if (IsFilteredNoteOff(settings.FilterNoteOff, status, data2)) {
        return;
    }
    host.SetLastCommandText(ComposeCommandText(settings.TextCmd, device, status, data1, data2));
    host.PostToSettingsDialog(MsgCommandTextChanged, 0, device);
    host.SignalActivity();
    SendRemoteMessage(host);
}

void SendRemoteMessage(CommandHost& host) {
    const Settings& settings = host.LiveSettings();
    host.SendToNetwork(
        ComposeRemoteMessage(settings.ApplicationId, settings.Destination, host.LastCommandText()));
}

} // namespace nkmidi
