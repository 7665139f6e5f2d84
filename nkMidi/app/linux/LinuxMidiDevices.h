// The MIDI inputs of the running program on Linux: the service that NKMIDI_MIDI_API chooses
// (ALSA sequencer or JACK), posting to the main window through the nkMessaging layer.
#pragma once

#include "app/MidiDevicesBinding.h"

#include <memory>

namespace nkmidi {

std::unique_ptr<MidiDevicesBinding> MakeLinuxMidiDevices(CnkMidiDlg& hub);

} // namespace nkmidi
