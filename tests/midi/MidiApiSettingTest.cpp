/*
 * Checks how a MIDI backend is picked: first the parsing of a setting's text alone, then
 * CreateMidiInputService with the environment variable and the ini value combined. The second test
 * works on process-wide environment variables, so they must be set before the factory runs. What
 * it expects depends on whether this machine lets it open an ALSA sequencer.
 */
#include "midi/linux/AlsaMidiInputService.h"
#include "midi/linux/MidiInputServiceFactory.h"
#include "res/Strings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace nkmidi {
namespace {

TEST(MidiApiSetting, NamesOrLeavesTheChoice) {
    EXPECT_EQ(MidiApiFromSetting(nullptr), MidiApi::Automatic);
    EXPECT_EQ(MidiApiFromSetting(""), MidiApi::Automatic);
    EXPECT_EQ(MidiApiFromSetting("alsa"), MidiApi::Alsa);
    EXPECT_EQ(MidiApiFromSetting("jack"), MidiApi::Jack);
    // Matching is case-sensitive. An unknown text gives nullopt, not Automatic, so a wrong name
    // can be told from no choice.
    EXPECT_EQ(MidiApiFromSetting("JACK"), std::nullopt);
    EXPECT_EQ(MidiApiFromSetting("pulse"), std::nullopt);
}

// The variable chooses before the [Midi] key; without a choice the ALSA sequencer is used when
// it can be opened, else JACK. Each says why it lists nothing: here no JACK server runs.
TEST(MidiApiSetting, TheVariableThenTheIniKeyChooseElseTheSystemThatIsThere) {
    // The process id makes a match with a running server unlikely, so the JACK rows hold even
    // where JACK is in use.
    const std::string noServer = "nkNoServer" + std::to_string(getpid());
    setenv("JACK_DEFAULT_SERVER", noServer.c_str(), 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    // The probe is a temporary, destroyed before the factory opens a service of its own.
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
            // Without this, the "bogus" of the row before would still be set.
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

} // namespace
} // namespace nkmidi
