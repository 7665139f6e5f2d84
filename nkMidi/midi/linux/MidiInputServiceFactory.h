// The MIDI input service of the program on Linux. NKMIDI_MIDI_API, or else the "Api" key of the
// [Midi] section, chooses one: "alsa" for the ALSA sequencer, "jack" for JACK. Without a choice
// the ALSA sequencer is used when it can be opened, and JACK otherwise (a server that runs now,
// or the one that starts later).
#pragma once

#include "midi/MidiInputService.h"

#include <memory>
#include <optional>
#include <string_view>

namespace nkmidi {

enum class MidiApi { Automatic, Alsa, Jack };

// The interface a setting names: Automatic when it is unset (null) or empty; nothing for an
// unknown name.
std::optional<MidiApi> MidiApiFromSetting(const char* value);

struct MidiInputServiceChoice {
    std::unique_ptr<MidiInputService> Service;
    MidiApi Api; // Alsa or Jack
};

// The service of NKMIDI_MIDI_API when it is set, else of iniSetting (the [Midi] "Api" value),
// else the one found; an unknown value is reported on standard error and the service is found.
MidiInputServiceChoice CreateMidiInputService(std::string_view iniSetting = {});

} // namespace nkmidi
