// Loading and saving the Settings record: the first saved file, defaults, the Devices list
// and values as they stand in a hand-edited file.
#include <gtest/gtest.h>

#include <ostream>

#include "IniFixture.h"
#include "config/DeviceNameList.h"
#include "config/NetworkSettingsCheck.h"
#include "config/Profiles.h"
#include "config/SettingsStore.h"

namespace nkmidi {
namespace {

using test::IniFixture;

// Checks SaveSettings and LoadSettings on an ini file kept by a fixture, and the functions that
// turn the five device flags into list text and back. Saving is compared with the file's text, and
// loading starts from text written the way a person might leave it. Both directions are also
// joined: a saved record must load back equal, while lines that do not belong to the settings
// stay. Slots are counted from 0 to 4, and a flag's place in the array is the number written to
// the file.
constexpr DeviceSlotFlags kAllPresent{true, true, true, true, true};

// The expected text fixes the order of sections and keys as well as the values. Members not set
// here show their defaults, such as Port=9871 and Device=10.
TEST(SaveSettings, FirstSaveWritesTheDocumentedFileByteForByte) {
    IniFixture fixture;
    Settings settings;
    settings.BroadcastAddress = "192.168.1.255";
    // Slots 0 and 2 are selected, which gives the text 0 2 with a space after the last number too.
    settings.Devices = {true, false, true, false, false};
    settings.ComEnable = true;
    settings.Com.ComPort = "COM3";
    settings.Com.Cts = true;
    settings.Com.CtsMute = true;
    SaveSettings(fixture.Ini(), settings);
    // The profile is written key by key after the settings, so its section comes last in the file.
    const std::string section = "Profile1";
    fixture.Ini().WriteIniString(section, IniProfileName, "Contest");
    fixture.Ini().WriteIniString(section, IniProfileBroadcastAddress, "192.168.1.255");
    fixture.Ini().WriteIniString(section, IniProfilePort, "9871");
    fixture.Ini().WriteIniString(section, IniProfileApplicationId, "MIDI");
    fixture.Ini().WriteIniString(section, IniProfileTextCmd, "AUXMIDI");
    fixture.Ini().WriteIniString(section, IniProfileDestination, "");

    // TextCmd belongs to [Midi] and Destination to [RemoteCmd], though a profile keeps both in its
    // own section. No DeviceNames line appears, because no selected slot has a name.
    EXPECT_EQ(fixture.Text(), "[Network]\n"
                              "BroadcastAddress=192.168.1.255\n"
                              "Port=9871\n"
                              "ApplicationId=MIDI\n"
                              "[RemoteCmd]\n"
                              "Destination=\n"
                              "[Midi]\n"
                              "FilterNoteOff=0\n"
                              "TextCmd=AUXMIDI\n"
                              "Devices=0 2 \n"
                              "[Com]\n"
                              "Enable=1\n"
                              "Port=COM3\n"
                              "Device=10\n"
                              "Cts=1\n"
                              "CtsMute=1\n"
                              "Dcd=0\n"
                              "DcdMute=0\n"
                              "Dsr=0\n"
                              "DsrMute=0\n"
                              "Ri=0\n"
                              "RiMute=0\n"
                              "RtsOn=0\n"
                              "DtrOn=0\n"
                              "[Profile1]\n"
                              "Name=Contest\n"
                              "BroadcastAddress=192.168.1.255\n"
                              "Port=9871\n"
                              "ApplicationId=MIDI\n"
                              "TextCmd=AUXMIDI\n"
                              "Destination=\n");
}

TEST(SaveSettings, LoadGivesBackWhatWasSavedAndProfilesAndUnknownLinesSurvive) {
    IniFixture fixture;
    // A comment, a profile and an unknown section stand in the file before the first save, and
    // none of them may be moved or lost.
    fixture.SetText("; written by hand\n[Profile3]\nName=Keep\n[Extra]\nmine=1\n");
    Settings settings;
    settings.BroadcastAddress = "10.0.0.255";
    settings.Port = 1234;
    settings.ApplicationId = "APP";
    settings.Destination = "STUDIO";
    settings.Devices = {false, true, false, false, true};
    settings.FilterNoteOff = true;
    // An empty text command has to be stored as an empty key; if the key were left out, loading
    // would bring back AUXMIDI.
    settings.TextCmd = "";
    settings.Com = {.ComPort = "COM7",
                    .ComDevice = 200,
                    .Cts = false,
                    .Dcd = true,
                    .Dsr = true,
                    .Ri = true,
                    .CtsMute = true,
                    .DcdMute = false,
                    .DsrMute = true,
                    .RiMute = false,
                    .RtsOn = true,
                    .DtrOn = true};
    SaveSettings(fixture.Ini(), settings);
    // The second save meets keys that already exist and has to update them in place.
    SaveSettings(fixture.Ini(), settings);
    EXPECT_EQ(LoadSettings(fixture.Ini()), settings);
    const std::string text = fixture.Text();
    // Searching backwards from position 0 can match only at the start, so this tests that the old
    // lines still come first and that [Network] follows them directly.
    EXPECT_EQ(text.rfind("; written by hand\n[Profile3]\nName=Keep\n[Extra]\nmine=1\n[Network]", 0),
              0u);
}

TEST(LoadSettings, NoFileGivesTheDefaults) {
    IniFixture fixture;
    const Settings settings = LoadSettings(fixture.Ini());
    EXPECT_EQ(settings, Settings{});
    EXPECT_EQ(settings.Port, 9871);
    EXPECT_EQ(settings.ApplicationId, "MIDI");
    EXPECT_EQ(settings.TextCmd, "AUXMIDI");
    EXPECT_EQ(settings.Com.ComDevice, 10);
    // The settings have no default address, whereas a profile without one reads 127.255.255.255.
    EXPECT_EQ(settings.BroadcastAddress, "");
    EXPECT_EQ(settings.Devices, DeviceSlotFlags{});
}

// The value is compared as text after trimming, not as a number, which is why 00 counts as on. An
// empty value differs from a missing key: the first is on, the second off.
TEST(LoadSettings, FlagsReadOnUnlessExactlyZeroOrAbsent) {
    IniFixture fixture;
    fixture.SetText("[Midi]\nFilterNoteOff=\n[Com]\nEnable=yes\nCts=0\nDcd= 0 \nDsr=00\nRi=1\n");
    const Settings settings = LoadSettings(fixture.Ini());
    EXPECT_TRUE(settings.FilterNoteOff); // present and empty
    EXPECT_TRUE(settings.ComEnable);     // any other text
    EXPECT_FALSE(settings.Com.Cts);      // "0"
    EXPECT_FALSE(settings.Com.Dcd);      // "0" once the blanks are removed
    EXPECT_TRUE(settings.Com.Dsr);       // "00" is not "0"
    EXPECT_TRUE(settings.Com.Ri);
    EXPECT_FALSE(settings.Com.CtsMute); // absent
}

TEST(LoadSettings, NumbersFollowTheLeadingNumberRule) {
    IniFixture fixture;
    fixture.SetText("[Com]\nDevice=x12\n");
    EXPECT_EQ(LoadSettings(fixture.Ini()).Com.ComDevice, 0);
    fixture.SetText("[Com]\nDevice=12x\n");
    EXPECT_EQ(LoadSettings(fixture.Ini()).Com.ComDevice, 12);
}

// The port is digits 1 to 65535 or nothing: anything else reads as 0, which the network check
// refuses, so that the settings are not ready, as with a bad address. A profile's port too.
TEST(LoadSettings, APortIsDigitsOnly) {
    struct Case {
        const char* text;
        std::int32_t port;
    };
    const Case cases[] = {
        {"9871", 9871}, {" 9871 ", 9871}, {"1", 1},     {"65535", 65535},   {"09871", 9871},
        {"98 71", 0},   {"9871abc", 0},   {"port", 0},  {"nine", 0},        {"+9871", 0},
        {"-9871", 0},   {"0", 0},         {"65536", 0}, {"99999999999", 0}, {"", 0},
        {"0x2693", 0},  {"9871.0", 0},
    };
    for (const Case& c : cases) {
        IniFixture fixture;
        fixture.SetText(std::string("[Network]\nBroadcastAddress=127.255.255.255\nPort=") + c.text +
                        "\n[Profile1]\nName=Show\nPort=" + c.text + "\n");
        const Settings settings = LoadSettings(fixture.Ini());
        EXPECT_EQ(settings.Port, c.port) << c.text;
        EXPECT_EQ(CheckNetworkSettings(settings.TextCmd, settings.BroadcastAddress, settings.Port,
                                       settings.ApplicationId, settings.Destination) == 0,
                  c.port != 0)
            << c.text;
        EXPECT_EQ(ReadProfile(fixture.Ini(), 1).Port, c.port) << c.text;
    }
}

TEST(LoadSettings, MalformedAndBinaryFilesLoadWithDefaultsForWhatIsMissing) {
    IniFixture fixture;
    std::string text = "[Network]";
    // The zero byte is added as a character, because a string literal appended as a C string would
    // end there.
    text += '\0';
    // Port=77 must still be found after a header line with stray bytes behind its bracket, and the
    // empty TextCmd after a [Midi header that is never closed.
    text += "\xff\nPort=77\n\xff\xfe=\x01\n=\n[\n]\n[Midi\nTextCmd=\n";
    // The file ends in one very long line without a line break.
    text += std::string(100000, '\xff');
    fixture.SetText(text);
    const Settings settings = LoadSettings(fixture.Ini());
    EXPECT_EQ(settings.Port, 77);
    EXPECT_EQ(settings.TextCmd, "");
    EXPECT_EQ(settings.ApplicationId, "MIDI");
}

struct DevicesCase {
    const char* name;
    const char* list;
    DeviceSlotFlags expected;
    // Named in the test's name and in failure reports by its name alone.
    friend void PrintTo(const DevicesCase& c, std::ostream* out) { *out << c.name; }
};

class DecodeDevicesTest : public ::testing::TestWithParam<DevicesCase> {};

TEST_P(DecodeDevicesTest, SelectsTheSlotsOfTheList) {
    const DevicesCase& c = GetParam();
    EXPECT_EQ(DecodeDevices(c.list), c.expected);
}

constexpr DeviceSlotFlags kNone{};
constexpr DeviceSlotFlags kSlot0{true, false, false, false, false};
constexpr DeviceSlotFlags kSlots03{true, false, false, true, false};
constexpr DeviceSlotFlags kSlot3{false, false, false, true, false};

// A single space ends a number, and an empty piece ends the list: in 0 followed by two spaces and
// 3, slot 0 is taken and 3 is not reached. Numbers outside 0 to 4 are skipped without ending the
// list. The leading-number rule applies to the pieces, so x reads as 0 and selects slot 0.
INSTANTIATE_TEST_SUITE_P(Lists, DecodeDevicesTest,
                         ::testing::Values(DevicesCase{"TwoSlots", "0 3 ", kSlots03},
                                           DevicesCase{"NoTrailingSpace", "0 3", kSlots03},
                                           DevicesCase{"TwoSpacesEndTheList", "0  3 ", kSlot0},
                                           DevicesCase{"LeadingSpaceSelectsNothing", " 0 3 ",
                                                       kNone},
                                           DevicesCase{"OutOfRangeIgnored", "7 -1 3 ", kSlot3},
                                           DevicesCase{"TokenWithoutDigitsIsSlot0", "x ", kSlot0},
                                           DevicesCase{"DigitsThenLetters", "3abc ", kSlot3},
                                           DevicesCase{"Empty", "", kNone}),
                         [](const auto& info) { return std::string(info.param.name); });

// The stored selection is the user's choice: a device that is absent while the settings are
// loaded and saved again (a start profile, the settings dialog) stays selected in the file.
TEST(Devices, SelectionOfAnAbsentDeviceIsKeptByTheNextSave) {
    IniFixture fixture;
    fixture.SetText("[Midi]\nDevices=0 3 \n");
    // Loading is given nothing but the file, so the selection passes through without regard to the
    // devices present.
    SaveSettings(fixture.Ini(), LoadSettings(fixture.Ini()));
    EXPECT_NE(fixture.Text().find("Devices=0 3 \n"), std::string::npos);
}

// The space after the last number belongs to the format, and no selection gives an empty text.
// DecodeDevices reads the same 0 3 text back into the same flags.
TEST(Devices, EncodingListsSelectedSlotsEachFollowedByASpace) {
    EXPECT_EQ(EncodeDevices(kSlots03), "0 3 ");
    EXPECT_EQ(EncodeDevices(kNone), "");
    EXPECT_EQ(EncodeDevices(kAllPresent), "0 1 2 3 4 ");
}

// The names of the selected devices are kept beside their numbers, in a key of the program's
// own that is written only once a selected slot has a name.
TEST(Devices, NamesOfTheSelectedDevicesAreKeptBesideTheirNumbers) {
    IniFixture fixture;
    Settings settings;
    settings.Devices = {true, false, false, true, false};
    // Slot 1 has a name but is not selected, so the name is not written. The name of slot 3
    // contains both the separator and the escape character.
    settings.DeviceNames = {"PedalA:out", "Stale", "", "a|b\\c", ""};
    SaveSettings(fixture.Ini(), settings);
    // A backslash is put before the bar and before the backslash itself, so a|b\c is stored as
    // a\|b\\c. The colon needs no escape.
    EXPECT_NE(fixture.Text().find("Devices=0 3 \nDeviceNames=0=PedalA:out|3=a\\|b\\\\c\n"),
              std::string::npos)
        << fixture.Text();
    // The unselected name was not saved, so it has to be cleared before the loaded record can be
    // equal.
    settings.DeviceNames[1].clear();
    EXPECT_EQ(LoadSettings(fixture.Ini()), settings);

    // A file of an older version names no device; an entry of a slot that is not selected, or
    // that is not an entry, is no name.
    fixture.SetText("[Midi]\nDevices=1 2 \nDeviceNames=0=Gone|1=Keys|x=y|2|2=Pads=2\n");
    // Slot 0 is not selected, x is no slot number and the lone 2 has no equals sign, so these give
    // no name. The last entry is split at its first equals sign, which leaves Pads=2 for slot 2.
    EXPECT_EQ(LoadSettings(fixture.Ini()).DeviceNames,
              (DeviceSlotNames{"", "Keys", "Pads=2", "", ""}));
    // With a selected slot but no name, a load and save must not add the key.
    fixture.SetText("[Midi]\nDevices=0 \n");
    SaveSettings(fixture.Ini(), LoadSettings(fixture.Ini()));
    EXPECT_EQ(fixture.Text().find("DeviceNames"), std::string::npos);
}

// A name cut to 31 bytes may end in a blank, which the ini file would take off the end of the
// value: such a list ends with a separator, and every name reads back exactly. A file written
// without it still reads, the name without its blank (the slots find the device by that).
TEST(Devices, NamesEndingInABlankReadBackExactly) {
    IniFixture fixture;
    Settings settings;
    settings.Devices = {true, false, true, false, false};
    for (const DeviceSlotNames& names :
         {DeviceSlotNames{"Long Pedal Board Name Here 123 ", "", "Pads\t", "", ""},
          DeviceSlotNames{"Keys ", "", "Long Pedal Board Name Here 123 ", "", ""},
          DeviceSlotNames{"", "", "Pad \t", "", ""}}) {
        settings.DeviceNames = names;
        SaveSettings(fixture.Ini(), settings);
        EXPECT_EQ(LoadSettings(fixture.Ini()).DeviceNames, names) << fixture.Text();
    }
    EXPECT_NE(fixture.Text().find("DeviceNames=2=Pad \t|\n"), std::string::npos) << fixture.Text();
    fixture.SetText("[Midi]\nDevices=0 \nDeviceNames=0=Long Pedal Board Name Here 123 \n");
    EXPECT_EQ(LoadSettings(fixture.Ini()).DeviceNames[0], "Long Pedal Board Name Here 123");
    EXPECT_EQ(DeviceNameAsOlderFilesKeptIt("Pad \t "), "Pad");
    EXPECT_EQ(DeviceNameAsOlderFilesKeptIt("Pad"), "Pad");
}

// The ini file reads a value cut to 1022 bytes; the entry that the cut falls in is dropped, not
// saved back as a name that never existed.
TEST(Devices, AnEntryCutByTheReadLimitIsDropped) {
    IniFixture fixture;
    const std::string longName(1000, 'n');
    const std::string full = "1=" + longName + "|0=x16-full-name-of-the-first-slot";
    ASSERT_GT(full.size(), kIniValueCapacity);
    fixture.SetText("[Midi]\nDevices=0 1 \nDeviceNames=" + full + "\n");
    const Settings loaded = LoadSettings(fixture.Ini());
    EXPECT_EQ(loaded.DeviceNames, (DeviceSlotNames{"", longName, "", "", ""}));
    SaveSettings(fixture.Ini(), loaded);
    EXPECT_EQ(fixture.Text().find("0=x16"), std::string::npos) << fixture.Text();
    // A list that fits keeps its last entry; one cut just after a separator loses nothing.
    EXPECT_EQ(DecodeDeviceNames("1=a|0=x16", {true, true}),
              (DeviceSlotNames{"x16", "a", "", "", ""}));
    const std::string cutAfterSeparator = "1=" + std::string(kIniValueCapacity - 3, 'n') + "|";
    EXPECT_EQ(DecodeDeviceNames(cutAfterSeparator, {true, true})[1],
              std::string(kIniValueCapacity - 3, 'n'));
}

TEST(Devices, SlotIsPresentWhenItsDeviceHasAName) {
    // A missing name and an empty name both mean that the slot is absent.
    EXPECT_EQ(PresentDeviceSlots({std::string("Keys"), std::nullopt, std::string(""),
                                  std::string("Pads"), std::nullopt}),
              (DeviceSlotFlags{true, false, false, true, false}));
}

} // namespace
} // namespace nkmidi
