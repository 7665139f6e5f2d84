// The port list: COM names of the Linux devices, the sorted list, the listing from a fake
// /sys and /dev tree with pinned names, and the presence test.
#include "PseudoTerminal.h"
#include "SwitchFakes.h"

#include "switches/ComPortNames.h"
#include "switches/ComSwitchOperations.h"
#include "switches/linux/LinuxSerialPorts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

namespace nkmidi {
namespace {

namespace fs = std::filesystem;

TEST(ComPortNamesTest, TtyFamiliesMapToTheirComRanges) {
    const std::vector<std::pair<std::string, std::optional<int>>> cases = {
        {"ttyS0", 1},    {"ttyS31", 32},   {"ttyUSB0", 33}, {"ttyUSB31", 64},
        {"ttyACM0", 65}, {"ttyACM31", 96}, {"ttyS32", {}},  {"ttyUSB32", {}},
        {"ttyS01", {}},  {"ttyS", {}},     {"tty0", {}},    {"ttyAMA0", {}},
        {"ttyS-1", {}},  {"ttyUSB1x", {}}, {"console", {}}, {"ttyACM", {}},
    };
    for (const auto& [tty, number] : cases) {
        EXPECT_EQ(ComNumberOfTty(tty), number) << tty;
        if (number) {
            EXPECT_EQ(TtyOfComNumber(*number), tty);
        }
    }
    EXPECT_EQ(TtyOfComNumber(97), std::nullopt);
    EXPECT_EQ(TtyOfComNumber(0), std::nullopt);
}

TEST(ComPortNamesTest, ExactComNamesOnly) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"COM3", 3},  {"com3", 3},  {"COM255", 255}, {"COM256", 0}, {"COM0", 0}, {"COM05", 0},
        {"COM 5", 0}, {"COM5a", 0}, {"COM", 0},      {"LPT1", 0},   {"", 0},     {"COM-3", 0},
    };
    for (const auto& [name, number] : cases) {
        EXPECT_EQ(ComNumberOfName(name), number) << name;
    }
}

// The data of the values in the system's registry list of serial ports.
TEST(ComPortNamesTest, RegistryValuesAreReadByTheLeadingNumberRule) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"COM3", 3},  {"com7", 7},  {"Com10", 10}, {"COM255", 255}, {"COM 5", 5}, {"COM5a", 5},
        {"COM+6", 6}, {"COM05", 5}, {"COM0", 0},   {"COM256", 0},   {"COM-3", 0}, {"COMX", 0},
        {"COM", 0},   {"LPT1", 0},  {"", 0},       {" COM4", 0},    {"CO", 0},
    };
    for (const auto& [data, number] : cases) {
        EXPECT_EQ(ComNumberOfRegistryValue(data), number) << data;
    }
    // Values COM3, com7, COM10 and COM2 are listed in numeric order under their COM names.
    std::vector<int> numbers;
    for (const char* data : {"COM3", "com7", "COM10", "COM2"}) {
        numbers.push_back(ComNumberOfRegistryValue(data));
    }
    EXPECT_EQ(BuildComPortList(numbers), (ComPortList{"COM2", "COM3", "COM7", "COM10"}));
}

TEST(ComPortNamesTest, ListIsNumericallySortedAndKeepsDuplicates) {
    EXPECT_EQ(BuildComPortList({3, 7, 10, 2, 3}),
              (ComPortList{"COM2", "COM3", "COM3", "COM7", "COM10"}));
    EXPECT_TRUE(BuildComPortList({}).empty());
}

class StaticPins final : public ComPathPins {
public:
    std::vector<ComPathPin> pins;
    std::vector<ComPathPin> ReadComPathPins() const override { return pins; }
};

// A machine's /sys/class/tty and /dev in a temporary folder. Each device node leads to a
// pseudo-terminal of its own, a terminal device as the kernel makes one; unplugging a device
// removes its class entry and its node together, as the kernel does.
class FakeDeviceTree : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("nkmidi-tty-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "sys");
        fs::create_directories(root / "dev" / "serial" / "by-id");
        layout = {root / "sys", root / "dev"};
    }
    void TearDown() override { fs::remove_all(root); }

    // type: the serial driver's port type in the class entry, when the driver gives one.
    void AddTty(const std::string& name, bool withDriver, std::optional<int> type = {}) {
        fs::create_directories(root / "sys" / name / "device");
        if (type) {
            std::ofstream(root / "sys" / name / "type") << *type << "\n";
        }
        if (withDriver) {
            fs::create_directories(root / "drivers" / "serial");
            fs::create_directory_symlink(root / "drivers" / "serial",
                                         root / "sys" / name / "device" / "driver");
        }
        auto& terminal = terminals[name] = std::make_unique<test::PseudoTerminal>();
        ASSERT_FALSE(terminal->Path().empty());
        fs::create_symlink(terminal->Path(), root / "dev" / name);
    }
    void Unplug(const std::string& name) {
        fs::remove_all(root / "sys" / name);
        fs::remove(root / "dev" / name);
        terminals.erase(name);
    }
    std::string AddById(const std::string& name) {
        const fs::path link = root / "dev" / "serial" / "by-id" / name;
        fs::create_symlink(root / "dev" / "ttyUSB0", link);
        return link.string();
    }

    ComPortList List() {
        LinuxSerialPorts ports(pins, layout);
        return BuildComPortList(ports.ListComNumbers());
    }

    fs::path root;
    LinuxSerialLayout layout;
    StaticPins pins;
    std::map<std::string, std::unique_ptr<test::PseudoTerminal>> terminals;
};

TEST_F(FakeDeviceTree, ListsDevicesWithADriverUnderTheirComNames) {
    AddTty("ttyS0", true, 4); // a 16550A
    AddTty("ttyS1", false);   // a possible 8250 port with no hardware behind it
    AddTty("ttyS2", true, 0); // registered by its driver, but no UART answered
    AddTty("ttyS3", true);    // no type given
    AddTty("ttyUSB0", true);
    AddTty("ttyACM2", true);
    AddTty("ttyUSB40", true); // beyond the 32 names of its family
    AddTty("tty5", false);
    AddTty("console", true);
    EXPECT_EQ(List(), (ComPortList{"COM1", "COM4", "COM33", "COM67"}));
}

TEST_F(FakeDeviceTree, MissingTtyFolderGivesAnEmptyList) {
    layout.TtyClassFolder = root / "nothing";
    EXPECT_TRUE(List().empty());
}

TEST_F(FakeDeviceTree, PinnedNameReplacesItsDefaultAndIsListedWhileItsPathExists) {
    AddTty("ttyS2", true); // COM3 by default
    AddTty("ttyUSB0", true);
    const std::string adapter = AddById("usb-FTDI_FT232R-if00-port0");
    pins.pins = {{"COM3", adapter},
                 {"com120", adapter},
                 {"COM9", (root / "dev" / "serial" / "by-id" / "gone").string()},
                 {"LPT1", adapter},
                 {"COM300", adapter}};
    EXPECT_EQ(List(), (ComPortList{"COM3", "COM33", "COM120"}));

    LinuxSerialPorts ports(pins, layout);
    EXPECT_EQ(ports.DevicePath("COM3"), fs::path(adapter));
    EXPECT_EQ(ports.DevicePath("COM33"), root / "dev" / "ttyUSB0");
    EXPECT_EQ(ports.DevicePath("COM9"), root / "dev" / "serial" / "by-id" / "gone");
    EXPECT_EQ(ports.DevicePath("COM200"), std::nullopt);
    EXPECT_EQ(ports.DevicePath("COM5a"), std::nullopt);

    // Unplugged: the adapter's names disappear, and the pinned one does not fall back to ttyS2.
    Unplug("ttyUSB0");
    EXPECT_EQ(List(), ComPortList{});
    // Plugged in again, all three are back.
    AddTty("ttyUSB0", true);
    EXPECT_EQ(List(), (ComPortList{"COM3", "COM33", "COM120"}));
}

TEST(ComPortPresenceTest, ExactNameAmongTheListedPorts) {
    struct Case {
        std::string comPort;
        std::vector<int> present;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"COM3", {3}, true}, {"com3", {3}, false},     {"", {3}, false},
        {"COM3", {}, false}, {"COM10", {1, 10}, true}, {"COM1", {10}, false},
    };
    for (const auto& c : cases) {
        test::FakeHost host;
        test::FakeSerialService service;
        test::FakePrompt prompt;
        test::RecordingWindow window;
        host.settings.Com.ComPort = c.comPort;
        service.present = c.present;
        ComSwitchOperations switches(host, window.Poster(), service, prompt, host);
        EXPECT_EQ(switches.IsComPortPresent(), c.expected) << c.comPort;
    }
}

} // namespace
} // namespace nkmidi
