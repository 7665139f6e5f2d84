/*
 * Builds the MIDI binding from the service that the ini file's key selects, an empty string if
 * absent, and a poster aimed at the main window's handle.
 */
#include "app/linux/LinuxMidiDevices.h"

#include "base/linux/NkWindowPoster.h"
#include "config/IniAccess.h"
#include "midi/linux/MidiInputServiceFactory.h"

namespace nkmidi {

std::unique_ptr<MidiDevicesBinding> MakeLinuxMidiDevices(CnkMidiDlg& hub) {
    return std::make_unique<MidiDevicesBinding>(
        hub, CreateMidiInputService(hub.Ini().ReadIniString(IniMidi, IniMidiApi, "")).Service,
        std::make_unique<NkWindowPoster>(ToNativeHandle<NkWindow*>(hub.Handle())));
}

} // namespace nkmidi
