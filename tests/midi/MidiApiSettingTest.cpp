#if NKMIDI_WITH_ALSA
#include "midi/linux/AlsaMidiInputService.h"
#endif
#include "midi/linux/MidiInputServiceFactory.h"
#include "res/Strings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace nkmidi {
namespace {

#ifndef NKMIDI_WITH_ALSA
#define NKMIDI_WITH_ALSA 0
#endif
#ifndef NKMIDI_WITH_JACK
#define NKMIDI_WITH_JACK 0
#endif
constexpr bool kWithAlsa = NKMIDI_WITH_ALSA != 0;
constexpr bool kWithJack = NKMIDI_WITH_JACK != 0;

// A backend that is not built in is no choice, as an unknown name is not.
TEST(MidiApiSetting, NamesOrLeavesTheChoice) {
    EXPECT_EQ(MidiApiFromSetting(nullptr), MidiApi::Automatic);
    EXPECT_EQ(MidiApiFromSetting(""), MidiApi::Automatic);
    EXPECT_EQ(MidiApiFromSetting("alsa"), kWithAlsa ? std::optional(MidiApi::Alsa) : std::nullopt);
    EXPECT_EQ(MidiApiFromSetting("jack"), kWithJack ? std::optional(MidiApi::Jack) : std::nullopt);
    EXPECT_EQ(MidiApiFromSetting("JACK"), std::nullopt);
    EXPECT_EQ(MidiApiFromSetting("pulse"), std::nullopt);
}

#if NKMIDI_WITH_ALSA && NKMIDI_WITH_JACK

// The variable chooses before the [Midi] key; without a choice the ALSA sequencer is used when
// it can be opened, else JACK. Each says why it lists nothing: here no JACK server runs.
TEST(MidiApiSetting, TheVariableThenTheIniKeyChooseElseTheSystemThatIsThere) {
    const std::string noServer = "nkNoServer" + std::to_string(getpid());
    setenv("JACK_DEFAULT_SERVER", noServer.c_str(), 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    const bool sequencer = AlsaMidiInputService("nkChoiceProbe").IsAvailable();
    const MidiApi found = sequencer ? MidiApi::Alsa : MidiApi::Jack;
    struct Case {
        const char* variable;
        const char* ini;
        MidiApi expected;
    };
    const Case cases[] = {
        {nullptr, "", found},
        {"", "", found},
        {"bogus", "", found},
        {nullptr, "jack", MidiApi::Jack},
        {nullptr, "alsa", MidiApi::Alsa},
        {"jack", "alsa", MidiApi::Jack},
        {"alsa", "jack", MidiApi::Alsa},
        {"", "jack", MidiApi::Jack},
    };
    for (const auto& c : cases) {
        const std::string label = std::string(c.variable ? c.variable : "(unset)") + " / " + c.ini;
        if (c.variable != nullptr) {
            setenv("NKMIDI_MIDI_API", c.variable, 1);
        } else {
            unsetenv("NKMIDI_MIDI_API");
        }
        const auto choice = CreateMidiInputService(c.ini);
        EXPECT_EQ(choice.Api, c.expected) << label;
        const int reason = c.expected == MidiApi::Jack ? IdsNoJackServer
                           : sequencer                 ? 0
                                                       : IdsNoAlsaSequencer;
        EXPECT_EQ(choice.Service->AbsenceReason(), reason) << label;
    }
    unsetenv("NKMIDI_MIDI_API");
    unsetenv("JACK_DEFAULT_SERVER");
}
#else
// With one backend built in, every setting, the other backend's name included, gives that one.
TEST(MidiApiSetting, ABuildWithOneBackendUsesItWhateverTheSetting) {
    const MidiApi only = kWithAlsa ? MidiApi::Alsa : MidiApi::Jack;
    const char* const settings[] = {"", "alsa", "jack", "bogus"};
    for (const char* variable : settings) {
        setenv("NKMIDI_MIDI_API", variable, 1);
        for (const char* ini : settings) {
            EXPECT_EQ(CreateMidiInputService(ini).Api, only) << variable << " / " << ini;
        }
    }
    unsetenv("NKMIDI_MIDI_API");
}
#endif

} // namespace
} // namespace nkmidi
