// The eight profiles: reading, finding by name and by values, the tray choice, and the
// settings dialog's save-as, rename and delete.
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

#include "ConfigFakes.h"
#include "IniFixture.h"
#include "config/Profiles.h"
#include "config/SaveFailureNotice.h"
#include "config/SettingsStore.h"
#include "res/Strings.h"
#include "settings/ProfileEditing.h"

namespace nkmidi {
namespace {

using test::FakeMessageBoxes;
using test::FakeNamePrompt;
using test::FakeProfileHost;
using test::IniFixture;

// Exercises the profile functions against an ini file on disk, with fakes in place of the message
// boxes, the name prompt and the profile host. Profiles get into the file as raw text or through
// SaveProfile; the tests then compare results, the file's text and what the fakes recorded. The
// settings and the current profile number are variables of the test that the calls change in
// place, so a refused call can be seen to leave them alone. Values builds a record with an empty
// name, because saving takes the name from the prompt or from the slot.
ProfileRecord Values(std::string address, std::int32_t port, std::string applicationId = "MIDI",
                     std::string textCmd = "AUXMIDI", std::string destination = "") {
    return {"",
            std::move(address),
            port,
            std::move(applicationId),
            std::move(textCmd),
            std::move(destination)};
}

// GoogleTest builds a new object for each test, so the fakes start with nothing recorded and no
// profile carries over from another test.
class ProfilesTest : public ::testing::Test {
protected:
    // Saves values into slot n under the given name, as the settings dialog does.
    void SaveProfile(int n, const std::string& name, const ProfileRecord& values) {
        // A prompt of its own hides the member of the same name, so the questions asked here don't
        // show up in prompt.asked, which tests expect to be empty. The name counts only on an
        // undefined slot; a defined one keeps its own.
        FakeNamePrompt prompt;
        prompt.answers.push_back(name);
        ASSERT_TRUE(SaveProfileAs(ini(), n, values, prompt));
    }
    IniAccess& ini() { return fixture.Ini(); }

    IniFixture fixture;
    FakeMessageBoxes boxes;
    FakeNamePrompt prompt;
    FakeProfileHost host;
};

TEST_F(ProfilesTest, SectionWithOnlyANameReadsTheProfileDefaults) {
    fixture.SetText("[Profile4]\nName=Bare\n");
    // Missing texts of a profile read as empty, unlike in LoadSettings, which fills in "MIDI" and
    // "AUXMIDI". Slot 5 has no section at all and gives the same values.
    EXPECT_EQ(ReadProfile(ini(), 4), (ProfileRecord{"Bare", "127.255.255.255", 9871, "", "", ""}));
    EXPECT_EQ(ReadProfile(ini(), 5), (ProfileRecord{"", "127.255.255.255", 9871, "", "", ""}));
    const ProfileRecord bare = ReadProfile(ini(), 4);
    // The defaults pass the check, so a profile that has just a name can still be chosen.
    EXPECT_EQ(CheckProfileValues(bare), 0);
}

TEST_F(ProfilesTest, DisplayNameIsTheNameOrProfileWithNumber) {
    fixture.SetText("[Profile1]\nName=Contest\n[Profile3]\nName=\n");
    EXPECT_EQ(ProfileDisplayName(ini(), 1), "Contest");
    // An empty name and a missing section, as for slot 8, lead to the same fallback text.
    EXPECT_EQ(ProfileDisplayName(ini(), 3), "Profile 3");
    EXPECT_EQ(ProfileDisplayName(ini(), 8), "Profile 8");
}

TEST_F(ProfilesTest, FindByNameIsExactCaseSensitiveAndTakesTheLowestSlot) {
    fixture.SetText("[Profile2]\nName=Contest\n[Profile5]\nName=Contest\n[Profile3]\nName=x\n");
    EXPECT_EQ(FindProfileByName(ini(), "Contest"), 2);
    EXPECT_EQ(FindProfileByName(ini(), "contest"), 0);
    EXPECT_EQ(FindProfileByName(ini(), "3"), 0); // a number is no profile reference
    // Slot 1 has no name, yet an empty search text must not match it.
    EXPECT_EQ(FindProfileByName(ini(), ""), 0);
}

TEST_F(ProfilesTest, StartProfileAppliesTheLowestSlotOfThatName) {
    SaveProfile(2, "Twin", Values("10.0.0.255", 1000, "A", "B", "C"));
    SaveProfile(6, "Twin", Values("10.0.1.255", 2000));
    Settings settings;
    // No profile holds these two values, so they must survive the call.
    settings.Devices[1] = true;
    settings.FilterNoteOff = true;
    int current = 0;
    EXPECT_TRUE(ApplyStartProfile(ini(), "Twin", settings, current));
    EXPECT_EQ(current, 2);
    EXPECT_EQ(settings.BroadcastAddress, "10.0.0.255");
    EXPECT_EQ(settings.Port, 1000);
    EXPECT_EQ(settings.ApplicationId, "A");
    EXPECT_EQ(settings.TextCmd, "B");
    EXPECT_EQ(settings.Destination, "C");
    EXPECT_TRUE(settings.Devices[1]); // a profile leaves the rest alone
    EXPECT_TRUE(settings.FilterNoteOff);

    // A failed look-up returns false and leaves the number from the earlier call, so current is
    // still 2 below.
    EXPECT_FALSE(ApplyStartProfile(ini(), "twin", settings, current));
    EXPECT_FALSE(ApplyStartProfile(ini(), "", settings, current));
    EXPECT_EQ(current, 2);
}

TEST_F(ProfilesTest, CurrentProfileIsTheLowestDefinedSlotWithEqualValues) {
    SaveProfile(3, "Three", Values("10.0.0.255", 1000));
    SaveProfile(5, "Five", Values("10.0.0.255", 1000));
    // Profile 1 has no name but exactly the values of the settings below: it is no profile.
    SaveProfile(1, "Unnamed", Values("10.0.0.255", 1000));
    // Saving with an empty name writes nothing, so the slot is first saved under a name and that
    // name is then blanked in the file.
    fixture.Ini().WriteIniString(ProfileSectionName(1), IniProfileName, "");
    Settings settings;
    settings.BroadcastAddress = "10.0.0.255";
    settings.Port = 1000;
    EXPECT_EQ(FindCurrentProfile(ini(), settings), 3);
    // One differing value is enough to lose the match, and 0 means that no profile is current.
    settings.Destination = "X";
    EXPECT_EQ(FindCurrentProfile(ini(), settings), 0);
}

// Another value than the one given, for each type a profile keeps.
void ChangeValue(std::string& value) {
    // Appending changes an empty text too, so the result differs from the old value in every case.
    value += "9";
}

// The generic lambda below picks the overload by the type of the setting; a profile value of a
// third type would need one of its own to compile.
void ChangeValue(std::int32_t& value) {
    value += 1;
}

// Every row of the table: its value goes from the settings into the file under its own key and
// back into the settings, and it alone decides whether the settings are the profile's.
TEST_F(ProfilesTest, EveryProfileValueTravelsThroughTheFileAndCountsForTheCurrentProfile) {
    // The five values differ from the defaults and from each other, so a value stored under the
    // wrong key or not stored at all would show.
    Settings chosen;
    chosen.BroadcastAddress = "10.1.2.255";
    chosen.Port = 4321;
    chosen.ApplicationId = "APP";
    chosen.TextCmd = "CMD";
    chosen.Destination = "DEST";
    SaveProfile(6, "All", ProfileValuesOf(chosen));
    EXPECT_EQ(fixture.Text(), "[Profile6]\nName=All\nBroadcastAddress=10.1.2.255\nPort=4321\n"
                              "ApplicationId=APP\nTextCmd=CMD\nDestination=DEST\n");

    Settings other;
    other.Devices = {false, true, false, false, false};
    other.FilterNoteOff = true;
    int current = 0;
    ApplyProfile(other, current, 6, ReadProfile(ini(), 6));
    EXPECT_EQ(current, 6);
    // What must come out is chosen in the profile's values and other in the rest.
    Settings expected = chosen;
    expected.Devices = other.Devices;
    expected.FilterNoteOff = true;
    EXPECT_EQ(other, expected);
    EXPECT_EQ(FindCurrentProfile(ini(), other), 6);

    int row = 0;
    ForEachProfileValue([&](const auto& value) {
        // A new copy for each row keeps the changes from adding up, so a lost match is due to this
        // one value.
        Settings changed = chosen;
        ChangeValue(changed.*value.setting);
        EXPECT_EQ(FindCurrentProfile(ini(), changed), 0) << "row " << row;
        EXPECT_NE(ProfileValuesOf(changed), ProfileValuesOf(chosen)) << "row " << row;
        ++row;
    });
}

TEST_F(ProfilesTest, TrayChoiceAppliesSavesRebuildsTheMenuAndRestartsTheNetwork) {
    SaveProfile(2, "Studio", Values("10.0.0.255", 5000, "APP", "CMD", "DEST"));
    Settings settings;
    settings.BroadcastAddress = "10.0.0.255";
    settings.Port = 5000;
    settings.Devices = {true, false, false, false, false};
    int current = 0;
    EXPECT_EQ(SelectProfile(2, ini(), settings, current, boxes, host),
              SelectProfileResult::Applied);
    EXPECT_EQ(current, 2);
    // Reading the file back shows that the choice was saved, along with the selected device, which
    // no profile holds.
    EXPECT_EQ(LoadSettings(ini()), settings);
    EXPECT_EQ(settings.ApplicationId, "APP");
    // Restarted even though address and port did not change.
    EXPECT_EQ(host.calls,
              (std::vector<std::string>{"UpdateProfileMenu", "RestartNetwork 10.0.0.255 5000"}));
    EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(ProfilesTest, TrayChoiceOfAnInvalidProfileIsReportedAndChangesNothing) {
    // The three-number address is stored without complaint; it is refused only when the profile is
    // chosen. The "%s" shows that a name reaches the box as plain text, not as a format.
    SaveProfile(4, "Broken %s", Values("10.0.0", 5000));
    const std::string before = fixture.Text();
    Settings settings;
    // 7 is neither the initial 0 nor the chosen 4, so a reset would show as well as an assignment.
    int current = 7;
    EXPECT_EQ(SelectProfile(4, ini(), settings, current, boxes, host),
              SelectProfileResult::Refused);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].icon, MessageBoxIcon::Error);
    EXPECT_EQ(boxes.shown[0].text,
              "The profile Broken %s contains an invalid setting. \nOpen the Settings dialog, "
              "load this profile and correct it.");
    EXPECT_EQ(settings, Settings{});
    EXPECT_EQ(current, 7);
    EXPECT_EQ(fixture.Text(), before);
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(ProfilesTest, TrayChoiceOfAnUndefinedOrOutOfRangeSlotDoesNothing) {
    Settings settings;
    int current = 0;
    // 0 and 9 lie outside the slots 1 to 8; 1 is a valid slot that has no profile yet.
    for (int n : {0, 1, 9}) {
        EXPECT_EQ(SelectProfile(n, ini(), settings, current, boxes, host),
                  SelectProfileResult::Ignored);
    }
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(fixture.Text(), "");
}

TEST_F(ProfilesTest, SaveAsOnAnUndefinedSlotAsksForANameAndWritesNothingWhenNoneIsGiven) {
    // No value stands for a cancelled prompt, the empty string for a confirmed empty name; both
    // must give up the save.
    for (std::optional<std::string> answer :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        prompt.answers.push_back(answer);
        EXPECT_FALSE(SaveProfileAs(ini(), 1, Values("10.0.0.255", 1), prompt));
    }
    // An ASSERT, because the lines below index into the list and must not run if it is shorter.
    ASSERT_EQ(prompt.asked.size(), 2u);
    EXPECT_EQ(prompt.asked[0].captionId, IdsSetProfileNameCaption);
    EXPECT_EQ(prompt.asked[0].promptId, IdsEnterProfileName);
    EXPECT_EQ(prompt.asked[0].initialText, "");
    EXPECT_EQ(fixture.Text(), "");
}

TEST_F(ProfilesTest, SaveAsOnADefinedSlotReplacesItsValuesAndKeepsItsName) {
    SaveProfile(3, "Keep", Values("10.0.0.255", 1, "A", "B", "C"));
    // The empty text command is a value like the others: it replaces "B" and is written as
    // "TextCmd=", neither skipped nor taken out of the file.
    EXPECT_TRUE(SaveProfileAs(ini(), 3, Values("10.9.9.255", 2, "D", "", "F"), prompt));
    EXPECT_TRUE(prompt.asked.empty());
    EXPECT_EQ(ReadProfile(ini(), 3), (ProfileRecord{"Keep", "10.9.9.255", 2, "D", "", "F"}));
    EXPECT_EQ(fixture.Text(), "[Profile3]\nName=Keep\nBroadcastAddress=10.9.9.255\nPort=2\n"
                              "ApplicationId=D\nTextCmd=\nDestination=F\n");
}

TEST_F(ProfilesTest, RenameOfAnUndefinedSlotShowsString117Only) {
    EXPECT_EQ(RenameOrDeleteProfile(ini(), 2, prompt, boxes), ProfileEditResult::Unchanged);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "You need to create a profile by saving it before renaming.");
    EXPECT_EQ(boxes.shown[0].icon, MessageBoxIcon::Error);
    // The refusal comes before the prompt, so no name is asked for that could not be used.
    EXPECT_TRUE(prompt.asked.empty());
}

TEST_F(ProfilesTest, RenameKeepsTheValuesAndCancelKeepsEverything) {
    SaveProfile(2, "Old", Values("10.0.0.255", 7, "A"));
    // One answer for each of the two calls: the first renames, the second cancels.
    prompt.answers = {std::string("New name"), std::nullopt};
    EXPECT_EQ(RenameOrDeleteProfile(ini(), 2, prompt, boxes), ProfileEditResult::Renamed);
    EXPECT_EQ(prompt.asked[0].promptId, IdsEnterProfileNameOrEmpty);
    EXPECT_EQ(prompt.asked[0].initialText, "Old");
    EXPECT_EQ(ReadProfile(ini(), 2),
              (ProfileRecord{"New name", "10.0.0.255", 7, "A", "AUXMIDI", ""}));
    const std::string before = fixture.Text();
    EXPECT_EQ(RenameOrDeleteProfile(ini(), 2, prompt, boxes), ProfileEditResult::Unchanged);
    EXPECT_EQ(fixture.Text(), before);
}

TEST_F(ProfilesTest, EmptyNameAsksAndYesDeletesTheWholeSectionNoKeepsIt) {
    // A section outside the profiles, to show that the deletion takes out [Profile5] and nothing
    // else.
    fixture.SetText("[Network]\nPort=1\n");
    SaveProfile(5, "Gone", Values("10.0.0.255", 7));
    // Both calls get an empty name; only the answer to the question differs between them.
    prompt.answers = {std::string(""), std::string("")};
    boxes.questionAnswer = MessageBoxAnswer::No;
    EXPECT_EQ(RenameOrDeleteProfile(ini(), 5, prompt, boxes), ProfileEditResult::Unchanged);
    EXPECT_EQ(ReadProfileName(ini(), 5), "Gone");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].icon, MessageBoxIcon::Question);
    EXPECT_EQ(boxes.shown[0].buttons, MessageBoxButtons::YesNo);
    EXPECT_EQ(boxes.shown[0].text, "Do you really want to delete this profile?\n\n\"Gone\"");

    boxes.questionAnswer = MessageBoxAnswer::Yes;
    EXPECT_EQ(RenameOrDeleteProfile(ini(), 5, prompt, boxes), ProfileEditResult::Deleted);
    EXPECT_EQ(fixture.Text(), "[Network]\nPort=1\n");
    EXPECT_EQ(ProfileDisplayName(ini(), 5), "Profile 5");
}

// Each profile change that the file does not take is told, in its words and every time, and
// the slot stays as the file had it: a new slot stays undefined, a defined one keeps its name,
// its values and its section.
TEST_F(ProfilesTest, AChangeTheFileDoesNotTakeIsToldEveryTimeAndChangesNothing) {
    // Slot 2 is defined and slot 7 is not, which gives the cases both kinds of slot.
    const std::string frozen = "[Profile2]\nName=Old\nPort=9000\n";
    fixture.SetText(frozen);
    ::chmod(fixture.Path().c_str(), 0444);
    std::vector<std::string> told;
    // The file reports later saves to this local object, so nothing may be saved through the
    // fixture after the test body ends. It is declared after told because its callback writes
    // there.
    SaveFailureNotice notice([&](const std::string& text) { told.push_back(text); });
    fixture.TellSaveFailuresTo(notice);
    const std::string where = " " + fixture.Path() + ": the file is read-only.";
    struct Case {
        const char* name;
        // Returns whether the change was made; the rename and delete cases turn their result into
        // that by comparing it with Unchanged.
        std::function<bool()> change;
        std::string said;
    };
    const Case cases[] = {
        {"save as on a new slot",
         [&] {
             // The answer is set anew on each run, so that the second round meets the same prompt
             // as the first.
             prompt.answers = {std::string("Encore")};
             return SaveProfileAs(ini(), 7, Values("10.0.0.255", 1), prompt);
         },
         "The profile \"Encore\" could not be saved in" + where},
        {"save as on a defined slot",
         [&] { return SaveProfileAs(ini(), 2, Values("10.0.0.255", 1), prompt); },
         "The profile \"Old\" could not be saved in" + where},
        {"rename",
         [&] {
             prompt.answers = {std::string("New")};
             return RenameOrDeleteProfile(ini(), 2, prompt, boxes) != ProfileEditResult::Unchanged;
         },
         "The profile \"Old\" could not be renamed \"New\" in" + where},
        {"delete",
         [&] {
             prompt.answers = {std::string("")};
             // An empty name leads to the question, and only Yes goes on to the deletion that the
             // file then refuses.
             boxes.questionAnswer = MessageBoxAnswer::Yes;
             return RenameOrDeleteProfile(ini(), 2, prompt, boxes) != ProfileEditResult::Unchanged;
         },
         "The profile \"Old\" could not be deleted from" + where},
    };
    // The second round repeats the same failures, which would stay silent if a message were told
    // just once.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Cleared before each change, so the comparison below demands exactly one message,
            // neither none nor two.
            told.clear();
            EXPECT_FALSE(c.change());
            EXPECT_EQ(told, std::vector<std::string>{c.said});
            EXPECT_EQ(fixture.Text(), frozen);
        }
    }
    EXPECT_EQ(ProfileDisplayName(ini(), 7), "Profile 7");
}

TEST_F(ProfilesTest, ProfileNameCannotAddLinesToTheFile) {
    SaveProfile(1, "Evil\n[Network]\nBroadcastAddress=1.2.3.4", Values("10.0.0.255", 7));
    EXPECT_EQ(ReadProfileName(ini(), 1), "Evil");
    EXPECT_EQ(ini().ReadIniString(IniNetwork, IniNetworkBroadcastAddress, "none"), "none");
}

} // namespace
} // namespace nkmidi
