/*
 * Settles the interface from two texts in order, then builds its service. A text that names no
 * interface is reported and becomes Automatic, so the next step treats it like a missing one.
 */
#include "midi/linux/MidiInputServiceFactory.h"

#include "midi/linux/AlsaMidiInputService.h"
#include "midi/linux/JackMidiInputService.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace nkmidi {
namespace {

// The interface of a setting; Automatic, with a word on standard error, for an unknown one.
MidiApi ChosenApi(const char* origin, const char* value) {
    if (const auto api = MidiApiFromSetting(value)) {
        return *api;
    }
    std::fprintf(stderr, "nkMidi: %s=%s is neither alsa nor jack; using the one found\n", origin,
                 value);
    return MidiApi::Automatic;
}

} // namespace

std::optional<MidiApi> MidiApiFromSetting(const char* value) {
    // A string_view can't be built from null. The match is exact: "ALSA" yields nullopt.
    const std::string_view name = value != nullptr ? value : "";
    if (name.empty()) {
        return MidiApi::Automatic;
    }
    if (name == "alsa") {
        return MidiApi::Alsa;
    }
    if (name == "jack") {
        return MidiApi::Jack;
    }
    return std::nullopt;
}

MidiInputServiceChoice CreateMidiInputService(std::string_view iniSetting) {
    const char* variable = std::getenv("NKMIDI_MIDI_API");
    const std::string fromIni(iniSetting);
    MidiApi api = ChosenApi("NKMIDI_MIDI_API", variable);
    // An unknown variable value also gets here: "oss" is reported, then an ini value of "jack"
    // still selects JACK.
    if (api == MidiApi::Automatic) {
        api = ChosenApi("[Midi] Api", fromIni.c_str());
    }
    if (api == MidiApi::Jack) {
        return {std::make_unique<JackMidiInputService>(), MidiApi::Jack};
    }
    auto alsa = std::make_unique<AlsaMidiInputService>();
    // An explicit "alsa" skips the availability test, so that service is returned even if it can't
    // be opened.
    if (api == MidiApi::Alsa || alsa->IsAvailable()) {
        return {std::move(alsa), MidiApi::Alsa};
    }
    return {std::make_unique<JackMidiInputService>(), MidiApi::Jack};
}

} // namespace nkmidi
