// Where the ini file lies for each command line, and the creation of folder paths.
#include <gtest/gtest.h>

#include <ostream>

#include "AppFakes.h"
#include "app/ConfigLocation.h"

namespace nkmidi {
namespace {

// Checks how the folder and path of the settings file follow from the data folder, the program
// folder and the two command-line values, and which folders are then created for a path. The
// location cases run the default location through both alternates, in the order start-up needs,
// and compare the results as plain text. The creation tests use a folders fake that writes into a
// journal, so they see the exact calls and their order without touching the disk.
struct LocationCase {
    const char* name;
    // Without a value, the program folder takes the place of the data folder.
    std::optional<std::string> dataFolder;
    std::string alternateAppdata;
    // Empty, here and in alternateAppdata, means that the option was not given and leaves the
    // location as it was.
    std::string alternateIni;
    std::string configFolder;
    std::string iniPath;
    // Named in the test's name and in failure reports by its name alone.
    friend void PrintTo(const LocationCase& c, std::ostream* out) { *out << c.name; }
};

class ConfigLocationTest : public ::testing::TestWithParam<LocationCase> {};

TEST_P(ConfigLocationTest, ResolvesTheIniPath) {
    const LocationCase& c = GetParam();
    ConfigLocation location = DefaultConfigLocation(c.dataFolder, "/opt/nk/");
    // The folder has to be applied before the ini name, because a bare name is placed in the
    // config folder valid at that point: "/radio" and then "station2.ini" give
    // /radio/cfg/station2.ini.
    ApplyAlternateAppdata(location, c.alternateAppdata);
    ApplyAlternateIni(location, c.alternateIni);
    EXPECT_EQ(location.ConfigFolder, c.configFolder);
    EXPECT_EQ(location.IniPath, c.iniPath);
}

const std::optional<std::string> kData = "/home/op/.config";

// A folder name without a separator is placed in the data folder, beside Nukalog, or in the
// program folder if there is no data folder. With a separator it is taken as a path, even a
// relative one such as "./cfgs". In both cases cfg/ is added, without doubling a separator at the
// end. An ini value with a separator replaces the whole path, but the config folder stays as it
// was.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ConfigLocationTest,
    ::testing::Values(LocationCase{"None", kData, "", "", "/home/op/.config/Nukalog/cfg/",
                                   "/home/op/.config/Nukalog/cfg/nkMidi.ini"},
                      LocationCase{"NoDataFolder", std::nullopt, "", "", "/opt/nk/cfg/",
                                   "/opt/nk/cfg/nkMidi.ini"},
                      LocationCase{"BareFolderName", kData, "My settings", "",
                                   "/home/op/.config/My settings/cfg/",
                                   "/home/op/.config/My settings/cfg/nkMidi.ini"},
                      LocationCase{"FolderPath", kData, "/radio/Cfg", "", "/radio/Cfg/cfg/",
                                   "/radio/Cfg/cfg/nkMidi.ini"},
                      LocationCase{"FolderEndingInSeparator", kData, "/radio/", "", "/radio/cfg/",
                                   "/radio/cfg/nkMidi.ini"},
                      LocationCase{"RelativeFolderWithSeparator", kData, "./cfgs", "",
                                   "./cfgs/cfg/", "./cfgs/cfg/nkMidi.ini"},
                      LocationCase{"IniName", kData, "", "station2.ini",
                                   "/home/op/.config/Nukalog/cfg/",
                                   "/home/op/.config/Nukalog/cfg/station2.ini"},
                      LocationCase{"FolderAndIniName", kData, "/radio", "station2.ini",
                                   "/radio/cfg/", "/radio/cfg/station2.ini"},
                      LocationCase{"IniPath", kData, "", "/radio/one.ini",
                                   "/home/op/.config/Nukalog/cfg/", "/radio/one.ini"},
                      LocationCase{"BareNameWithoutDataFolder", std::nullopt, "Mine", "",
                                   "/opt/nk/Mine/cfg/", "/opt/nk/Mine/cfg/nkMidi.ini"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CreateFolderPath, CreatesEachMissingFolderFollowedByASeparatorInOrder) {
    test::Journal journal;
    test::FakeFolders folders(journal);
    // /d is known to exist and must be skipped, so the first creation is /d/A.
    folders.existing = {"/d"};
    CreateFolderPath("/d/A/B/cfg/", folders);
    // The last part has no separator behind it and counts as a file name, so only rel and rel/x
    // are created.
    CreateFolderPath("rel/x/file.ini", folders);
    EXPECT_EQ(journal, (test::Journal{"create /d/A", "create /d/A/B", "create /d/A/B/cfg",
                                      "create rel", "create rel/x"}));
}

TEST(CreateFolderPath, LeavesOverlongPathsAlone) {
    test::Journal journal;
    test::FakeFolders folders(journal);
    CreateFolderPath("/" + std::string(kMaxFolderPathLength, 'a') + "/", folders);
    // The whole path has 4097 bytes, but its first folder alone has 4094 and would fit. It is not
    // created either: the length of the full path is judged before the first folder is made.
    CreateFolderPath("/" + std::string(kMaxFolderPathLength - 3, 'a') + "/b/", folders);
    EXPECT_TRUE(journal.empty());
}

// Up to the limit byte by byte: the platform's path buffers hold 4096 bytes here (260 on
// Windows, where 259 bytes still fit).
TEST(CreateFolderPath, CreatesPathsShorterThanTheLimitOnly) {
    const struct {
        std::size_t length;
        bool created;
    } cases[] = {{259, true}, {260, true}, {4095, true}, {4096, false}, {4097, false}};
    // The lengths in the table are chosen around this limit, so a platform with another value
    // stops here and not with misleading failures below.
    ASSERT_EQ(kMaxFolderPathLength, 4096u);
    for (const auto& c : cases) {
        test::Journal journal;
        test::FakeFolders folders(journal);
        // The leading slash and the "/b/" added below make up the 4 bytes taken off: for 259 that
        // is 1 + 255 + 3.
        const std::string folder = "/" + std::string(c.length - 4, 'a');
        const std::string path = folder + "/b/";
        ASSERT_EQ(path.size(), c.length);
        CreateFolderPath(path, folders);
        const test::Journal expected =
            c.created ? test::Journal{"create " + folder, "create " + folder + "/b"}
                      : test::Journal{};
        EXPECT_EQ(journal, expected) << c.length << " bytes";
    }
}

} // namespace
} // namespace nkmidi
