// The MIDI input service of the program on Linux, chosen by the environment variable
// NKMIDI_MIDI_API: "alsa" (also when it is unset or empty) for the ALSA sequencer, "jack" for
// JACK.
#pragma once

#include "midi/MidiInputService.h"

#include <memory>
#include <optional>

namespace nkmidi {

enum class MidiApi { Alsa, Jack };

// The interface named by the variable's value (null when unset); nothing for an unknown name.
std::optional<MidiApi> MidiApiFromSetting(const char* value);

// The service of NKMIDI_MIDI_API; an unknown value is reported on standard error and ALSA is
// used.
std::unique_ptr<MidiInputService> CreateMidiInputService();

} // namespace nkmidi
