// The MIDI input service of the program on Linux. NKMIDI_MIDI_API, or else the "Api" key of the
// [Midi] section, chooses one of the backends built in (NKMIDI_WITH_ALSA, NKMIDI_WITH_JACK):
// "alsa" for the ALSA sequencer, "jack" for JACK. Without a choice the ALSA sequencer is used
// when it can be opened, and JACK otherwise (a server that runs now, or the one that starts
// later); a build with one backend always uses that one.
#pragma once

#include "midi/MidiInputService.h"

#include <memory>
#include <optional>
#include <string_view>

namespace nkmidi {

enum class MidiApi { Automatic, Alsa, Jack };

// The interface a setting names: Automatic when it is unset (null) or empty; nothing for an
// unknown name or a backend that is not built in.
std::optional<MidiApi> MidiApiFromSetting(const char* value);

// How the operator tools name a backend: "ALSA sequencer", "JACK".
std::string_view MidiApiTitle(MidiApi api);

struct MidiInputServiceChoice {
    std::unique_ptr<MidiInputService> Service;
    MidiApi Api; // Alsa or Jack
};

// The service of NKMIDI_MIDI_API when it is set, else of iniSetting (the [Midi] "Api" value),
// else the one found; an unknown value is reported on standard error and the service is found.
MidiInputServiceChoice CreateMidiInputService(std::string_view iniSetting = {});

} // namespace nkmidi
