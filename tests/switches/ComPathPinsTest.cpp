// The [ComPaths] pins: which lines take effect, and the pins of an ini file read once per
// change of the file, however many look-ups the serial service and the watcher make.
#include "TempFolder.h"

#include "switches/IniComPathPins.h"
#include "switches/linux/LinuxSerialPorts.h"

#include <gtest/gtest.h>

namespace nkmidi {
namespace {

using test::TempFolder;
using test::WriteFile;

TEST(ComPathPinTable, OnePinPerComPortTheLastLineWinning) {
    const ComPathPinTable table({
        {"COM3", "/dev/a"},
        {"com7", "/dev/b"},   // any case
        {"COM3", "/dev/c"},   // a later line for the same port
        {"COM9", ""},         // no path
        {"COM0", "/dev/d"},   // not a port
        {"COM256", "/dev/e"}, // not a port
        {"COM05", "/dev/f"},  // not a port's name
        {"Modem", "/dev/g"},  // not a port's name
        {"COM255", "/dev/h"},
    });
    const std::map<int, std::filesystem::path> expected = {
        {3, "/dev/c"}, {7, "/dev/b"}, {255, "/dev/h"}};
    EXPECT_EQ(table.ByNumber(), expected);
    const auto inEffect = table.InEffect();
    ASSERT_EQ(inEffect.size(), 3u);
    EXPECT_EQ(inEffect[1].Name, "COM7");
    EXPECT_EQ(inEffect[1].Path, "/dev/b");
}

// The serial service's look-ups share one reading of the section until the file changes.
TEST(IniComPathPins, ReadOncePerChangeOfTheFile) {
    TempFolder folder;
    IniFile ini(folder.File("nkMidi.ini"));
    WriteFile(ini.Path(), "[ComPaths]\nCOM3=/dev/a\n");
    const IniComPathPins pins(ini);
    LinuxSerialPorts ports(pins, {folder.File("class"), folder.File("dev")});

    const auto first = pins.Current();
    EXPECT_EQ(ports.DevicePath("COM3"), std::filesystem::path("/dev/a"));
    EXPECT_TRUE(ports.IsPinned("COM3"));
    ports.ListComNumbers();
    EXPECT_EQ(pins.Current(), first) << "the same table while the file is unchanged";

    WriteFile(ini.Path(), "[ComPaths]\nCOM3=/dev/b\n");
    EXPECT_EQ(ports.DevicePath("COM3"), std::filesystem::path("/dev/b"));
    ASSERT_TRUE(ini.WriteString("ComPaths", "COM4", "/dev/c"));
    EXPECT_TRUE(ports.IsPinned("COM4"));
    std::filesystem::remove(ini.Path());
    EXPECT_FALSE(ports.IsPinned("COM3"));
}

} // namespace
} // namespace nkmidi
