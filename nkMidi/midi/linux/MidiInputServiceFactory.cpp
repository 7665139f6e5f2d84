#include "midi/linux/MidiInputServiceFactory.h"

#if NKMIDI_WITH_ALSA
#include "midi/linux/AlsaMidiInputService.h"
#endif
#if NKMIDI_WITH_JACK
#include "midi/linux/JackMidiInputService.h"
#endif

#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

namespace nkmidi {
namespace {

struct MidiBackend {
    MidiApi Api;
    const char* Name;  // the word of NKMIDI_MIDI_API and of the [Midi] "Api" key
    const char* Title; // how the operator tools name it
    // The service, and whether it can be used now; a service that cannot tell (a JACK server
    // may start later) counts as usable.
    std::unique_ptr<MidiInputService> (*Create)(bool& usable);
};

// The backends built in, in the order in which a start without a choice tries them: the first
// that can be used now is taken, else the last.
constexpr MidiBackend kBackends[] = {
#if NKMIDI_WITH_ALSA
    {MidiApi::Alsa, "alsa", "ALSA sequencer",
     [](bool& usable) -> std::unique_ptr<MidiInputService> {
         auto service = std::make_unique<AlsaMidiInputService>();
         usable = service->IsAvailable();
         return service;
     }},
#endif
#if NKMIDI_WITH_JACK
    {MidiApi::Jack, "jack", "JACK",
     [](bool& usable) -> std::unique_ptr<MidiInputService> {
         usable = true;
         return std::make_unique<JackMidiInputService>();
     }},
#endif
};

const MidiBackend* FindBackend(MidiApi api) {
    for (const auto& backend : kBackends) {
        if (backend.Api == api) {
            return &backend;
        }
    }
    return nullptr;
}

std::string BackendNames() {
    std::string names;
    for (const auto& backend : kBackends) {
        names += names.empty() ? "" : ", ";
        names += backend.Name;
    }
    return names;
}

// The interface of a setting; Automatic, with a word on standard error, for an unknown one.
MidiApi ChosenApi(const char* origin, const char* value) {
    if (const auto api = MidiApiFromSetting(value)) {
        return *api;
    }
    std::fprintf(stderr, "nkMidi: %s=%s is not one of %s; using the one found\n", origin, value,
                 BackendNames().c_str());
    return MidiApi::Automatic;
}

} // namespace

std::optional<MidiApi> MidiApiFromSetting(const char* value) {
    const std::string_view name = value != nullptr ? value : "";
    if (name.empty()) {
        return MidiApi::Automatic;
    }
    for (const auto& backend : kBackends) {
        if (name == backend.Name) {
            return backend.Api;
        }
    }
    return std::nullopt;
}

std::string_view MidiApiTitle(MidiApi api) {
    const MidiBackend* backend = FindBackend(api);
    return backend != nullptr ? backend->Title : "";
}

MidiInputServiceChoice CreateMidiInputService(std::string_view iniSetting) {
    const char* variable = std::getenv("NKMIDI_MIDI_API");
    const std::string fromIni(iniSetting);
    MidiApi api = ChosenApi("NKMIDI_MIDI_API", variable);
    if (api == MidiApi::Automatic) {
        api = ChosenApi("[Midi] Api", fromIni.c_str());
    }
    bool usable = false;
    if (const MidiBackend* chosen = FindBackend(api)) {
        return {chosen->Create(usable), chosen->Api};
    }
    const std::span<const MidiBackend> backends(kBackends);
    for (const auto& backend : backends.first(backends.size() - 1)) {
        if (auto service = backend.Create(usable); usable) {
            return {std::move(service), backend.Api};
        }
    }
    return {backends.back().Create(usable), backends.back().Api};
}

} // namespace nkmidi
