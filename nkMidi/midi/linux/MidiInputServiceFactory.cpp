#include "midi/linux/MidiInputServiceFactory.h"

#include "midi/linux/AlsaMidiInputService.h"
#include "midi/linux/JackMidiInputService.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace nkmidi {

std::optional<MidiApi> MidiApiFromSetting(const char* value) {
    const std::string_view name = value != nullptr ? value : "";
    if (name.empty() || name == "alsa") {
        return MidiApi::Alsa;
    }
    if (name == "jack") {
        return MidiApi::Jack;
    }
    return std::nullopt;
}

std::unique_ptr<MidiInputService> CreateMidiInputService() {
    const char* setting = std::getenv("NKMIDI_MIDI_API");
    const std::optional<MidiApi> api = MidiApiFromSetting(setting);
    if (!api) {
        std::fprintf(stderr, "nkMidi: NKMIDI_MIDI_API=%s is neither alsa nor jack; using alsa\n",
                     setting);
    }
    if (api == MidiApi::Jack) {
        return std::make_unique<JackMidiInputService>();
    }
    return std::make_unique<AlsaMidiInputService>();
}

} // namespace nkmidi
