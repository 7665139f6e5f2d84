// The MIDI inputs of the running program on Linux: the service that NKMIDI_MIDI_API or the
// [Midi] Api key chooses, the main window's device slots over it, and the service's device
// changes posted to the main window as its hot-plug trigger. LinuxProgram makes them, and the
// hot-plug tests make them the same way.
#pragma once

#include "app/CnkMidiDlg.h"
#include "config/IniAccess.h"
#include "midi/MidiDeviceChangePoster.h"
#include "midi/MidiInputSlots.h"
#include "midi/linux/MidiInputServiceFactory.h"

#include <memory>

namespace nkmidi {

struct LinuxMidiParts {
    explicit LinuxMidiParts(CnkMidiDlg& hub)
        : Service(CreateMidiInputService(hub.Ini().ReadIniString(IniMidi, IniMidiApi, "")).Service),
          Slots(*Service, hub.Poster(), hub), Changes(*Service, hub.Poster()) {}
    LinuxMidiParts(const LinuxMidiParts&) = delete;
    LinuxMidiParts& operator=(const LinuxMidiParts&) = delete;

    std::unique_ptr<MidiInputService> Service;
    MidiInputSlots Slots;
    MidiDeviceChangePoster Changes;
};

} // namespace nkmidi
