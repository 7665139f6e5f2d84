#include "midi/linux/MidiInputServiceFactory.h"

#include <gtest/gtest.h>

namespace nkmidi {
namespace {

TEST(MidiApiSetting, AlsaUnlessJackIsNamed) {
    EXPECT_EQ(MidiApiFromSetting(nullptr), MidiApi::Alsa);
    EXPECT_EQ(MidiApiFromSetting(""), MidiApi::Alsa);
    EXPECT_EQ(MidiApiFromSetting("alsa"), MidiApi::Alsa);
    EXPECT_EQ(MidiApiFromSetting("jack"), MidiApi::Jack);
    EXPECT_EQ(MidiApiFromSetting("JACK"), std::nullopt);
    EXPECT_EQ(MidiApiFromSetting("pulse"), std::nullopt);
}

} // namespace
} // namespace nkmidi
