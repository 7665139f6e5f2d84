// The parts of nkmidi-devices in-process: the wiring tester over the serial system-call seam
// (lines changing, the port going away), the report of each way an open fails, the search for
// the process that holds a port, and the MIDI and serial listings.
#include "DeviceListing.h"
#include "FakeMidiInputService.h"
#include "MidiTestHost.h"
#include "ModemLineWatch.h"
#include "PortOpenFailure.h"
#include "PseudoTerminal.h"

#include "midi/MidiInputSlots.h"
#include "switches/linux/DeviceHolders.h"
#include "switches/linux/LinuxSerialPorts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace nkdevices {
namespace {

using nkmidi::SerialOpenStatus;

// The system calls of the serial service, with answers that a test queues: errors for open,
// flock, tcsetattr and the next TIOCMGET, and the modem bits (or an errno) of each TIOCMGET;
// the open's own first status read takes the first of them.
struct ScriptedCalls {
    std::map<std::string, int> failures; // errno of the next call by name
    std::deque<int> modemReads;          // TIOCMGET bits; a negative value is -errno
};
ScriptedCalls* script = nullptr;

bool Fails(const std::string& name) {
    const auto found = script->failures.find(name);
    if (found == script->failures.end()) {
        return false;
    }
    errno = found->second;
    script->failures.erase(found);
    return true;
}

const nkmidi::SerialSystemCalls& ScriptedSystemCalls() {
    static const nkmidi::SerialSystemCalls calls{
        [](const char* path, int flags) {
            return Fails("open") ? -1 : nkmidi::SystemSerialCalls().Open(path, flags);
        },
        [](int descriptor) { return nkmidi::SystemSerialCalls().Close(descriptor); },
        [](int descriptor, unsigned long request, void* argument) {
            if (request != TIOCMGET) {
                return nkmidi::SystemSerialCalls().Ioctl(descriptor, request, argument);
            }
            if (Fails("TIOCMGET")) {
                return -1;
            }
            if (script->modemReads.empty() || script->modemReads.front() < 0) {
                errno = script->modemReads.empty() ? EIO : -script->modemReads.front();
                return -1;
            }
            *static_cast<int*>(argument) = script->modemReads.front();
            script->modemReads.pop_front();
            return 0;
        },
        [](int descriptor, int operation) {
            return Fails("flock") ? -1 : nkmidi::SystemSerialCalls().Flock(descriptor, operation);
        },
        [](int descriptor, termios* attributes) {
            return nkmidi::SystemSerialCalls().GetAttributes(descriptor, attributes);
        },
        [](int descriptor, int when, const termios* attributes) {
            return Fails("tcsetattr")
                       ? -1
                       : nkmidi::SystemSerialCalls().SetAttributes(descriptor, when, attributes);
        },
    };
    return calls;
}

class Pins final : public nkmidi::ComPathPins {
public:
    std::vector<nkmidi::ComPathPin> pins;
    std::vector<nkmidi::ComPathPin> ReadComPathPins() const override { return pins; }
};

class NoSleep final : public nkmidi::ComSleeper {
public:
    void Sleep(std::chrono::milliseconds) override {}
};

// A pseudo-terminal pinned as COM7, opened through the scripted calls.
class DevicesOnPseudoTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        script = &calls;
        ASSERT_FALSE(terminal.Path().empty());
        pins.pins = {{"COM7", path}, {"COM9", "/nonexistent/serial-adapter"}};
    }
    void TearDown() override { script = nullptr; }

    std::vector<std::string> Watch(nkmidi::SerialPort& port, WatchEnd expectedEnd) {
        std::vector<std::string> lines;
        const std::atomic<bool> stop{false};
        NoSleep noSleep;
        const WatchEnd end =
            WatchModemLines(port, stop, noSleep, {[] { return "T"; }},
                            [&](const std::string& line) { lines.push_back(line); });
        EXPECT_EQ(end, expectedEnd);
        return lines;
    }

    ScriptedCalls calls;
    nkmidi::test::PseudoTerminal terminal;
    const std::string& path = terminal.Path();
    Pins pins;
    nkmidi::LinuxSerialPorts ports{
        pins, {"/nonexistent-sys", "/nonexistent-dev"}, ScriptedSystemCalls()};
};

TEST_F(DevicesOnPseudoTerminal, EachChangeOfALineIsOneTimeStampedLineUntilThePortIsGone) {
    calls.modemReads = {0, // read by the open
                        0,
                        0,
                        TIOCM_CTS,
                        TIOCM_CTS,
                        TIOCM_CTS | TIOCM_CAR | TIOCM_DSR,
                        TIOCM_CAR | TIOCM_DSR | TIOCM_RNG,
                        TIOCM_RNG | TIOCM_RTS,
                        -EIO};
    auto opened = ports.Open("COM7", true, true);
    ASSERT_EQ(opened.Status, SerialOpenStatus::Opened);
    // RTS is an output line: its change is no switch and shows nothing.
    EXPECT_EQ(Watch(*opened.Port, WatchEnd::PortLost),
              (std::vector<std::string>{
                  "T  CTS off  DCD off  DSR off  RI  off  (start)",
                  "T  CTS on   DCD off  DSR off  RI  off  (changed: CTS)",
                  "T  CTS on   DCD on   DSR on   RI  off  (changed: DCD DSR)",
                  "T  CTS off  DCD on   DSR on   RI  on  (changed: CTS RI)",
                  "T  CTS off  DCD off  DSR off  RI  on  (changed: DCD DSR)",
              }));
}

// A read that fails because the device went away ends the watch as a lost port; one refused
// for want of modem lines ends it as such.
TEST_F(DevicesOnPseudoTerminal, AFailedReadEndsTheWatchWithItsReason) {
    const std::vector<std::pair<int, WatchEnd>> cases = {
        {EIO, WatchEnd::PortLost},        {ENXIO, WatchEnd::PortLost},
        {ENODEV, WatchEnd::PortLost},     {ENOTTY, WatchEnd::NoModemLines},
        {EINVAL, WatchEnd::NoModemLines},
    };
    for (const auto& [error, end] : cases) {
        calls.modemReads = {0, 0, -error};
        auto opened = ports.Open("COM7", false, false);
        ASSERT_EQ(opened.Status, SerialOpenStatus::Opened);
        EXPECT_EQ(Watch(*opened.Port, end).size(), 1u) << error;
    }
}

TEST_F(DevicesOnPseudoTerminal, AStopRequestEndsTheWatch) {
    calls.modemReads = {0, 0};
    auto opened = ports.Open("COM7", false, false);
    ASSERT_EQ(opened.Status, SerialOpenStatus::Opened);
    const std::atomic<bool> stop{true};
    NoSleep noSleep;
    EXPECT_EQ(WatchModemLines(*opened.Port, stop, noSleep, {[] { return "T"; }},
                              [](const std::string&) {}),
              WatchEnd::Stopped);
}

TEST_F(DevicesOnPseudoTerminal, EveryWayAnOpenFailsHasItsOwnReportAndExitCode) {
    struct Case {
        std::string comName;
        std::string failingCall;
        int error;
        DevicesExit exit;
        std::string textPart;
    };
    const std::string com7 = "COM7 (" + path + ")";
    const std::vector<Case> cases = {
        {"COM9", "", 0, ExitPortMissing, "COM9 (/nonexistent/serial-adapter) is missing."},
        {"COM7", "open", ENOENT, ExitPortMissing, com7 + " is missing."},
        {"COM7", "open", EACCES, ExitPermissionDenied, com7 + ": Permission denied."},
        {"COM7", "open", EBUSY, ExitPortBusy, com7 + " is busy: it is held by "},
        {"COM7", "flock", EWOULDBLOCK, ExitPortBusy, com7 + " is busy: it is held by "},
        {"COM7", "tcsetattr", EIO, ExitFailure,
         com7 + ": its line settings could not be made: Input/output error."},
        {"COM7", "TIOCMGET", ENOTTY, ExitNoModemLines, com7 + " has no modem-status lines."},
        {"COM7", "TIOCMGET", EINVAL, ExitNoModemLines, com7 + " has no modem-status lines."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comName + " " + c.failingCall);
        if (!c.failingCall.empty()) {
            calls.failures[c.failingCall] = c.error;
        }
        const auto result = ports.Open(c.comName, false, false);
        ASSERT_NE(result.Status, SerialOpenStatus::Opened);
        const auto device = ports.DevicePath(c.comName).value_or("");
        const auto report = DescribeOpenFailure(c.comName, device, result);
        EXPECT_EQ(report.Exit, c.exit);
        EXPECT_EQ(report.Text.rfind("Unable to open " + c.comName + ". " + c.textPart, 0), 0u)
            << report.Text;
    }
}

// The group is named only when it may read and write the device, and never root's group: a
// pseudo-terminal (mode 0620 with the group tty, or 0600) names none, where the program once
// advised joining root's group.
TEST_F(DevicesOnPseudoTerminal, PermissionDeniedNamesNoGroupThatMayNotOpenTheDevice) {
    calls.failures["open"] = EACCES;
    const auto result = ports.Open("COM7", false, false);
    ASSERT_EQ(result.SystemError, EACCES);
    const auto report = DescribeOpenFailure("COM7", path, result);
    EXPECT_EQ(report.Exit, ExitPermissionDenied);
    EXPECT_EQ(report.Text, "Unable to open COM7. COM7 (" + path +
                               "): Permission denied. Ask the system's administrator for access "
                               "to it.");
}

TEST_F(DevicesOnPseudoTerminal, TheProcessHoldingTheDeviceIsFoundInProc) {
    const int held = ::open(path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(held, 0);
    const auto holders = nkmidi::ProcessesHolding(path);
    ::close(held);
    ASSERT_EQ(holders.size(), 1u);
    EXPECT_EQ(holders[0].Pid, ::getpid());
    EXPECT_FALSE(holders[0].Command.empty());
    EXPECT_TRUE(nkmidi::ProcessesHolding(path).empty());
}

TEST_F(DevicesOnPseudoTerminal, SerialPortsAreListedByComNameWithTheirPins) {
    pins.pins.push_back({"COM3", path});
    EXPECT_EQ(ListSerialPorts(ports),
              (std::vector<std::string>{"  COM3   " + path + "  [ComPaths]",
                                        "  COM7   " + path + "  [ComPaths]"}));
}

TEST(MidiListing, NumbersAndNamesAsTheProgramShowsThem) {
    const std::string longName(40, 'x');
    nkmidi::test::FakeMidiInputService service(
        {"Pedalboard", "", "Keys", "Pads", "Drums", "Sixth", longName});
    EXPECT_EQ(ListMidiInputs(service),
              (std::vector<std::string>{
                  "  0  Pedalboard",
                  "  2  Keys",
                  "  3  Pads",
                  "  4  Drums",
                  "  -  (no name: nkMidi does not offer device 1)",
                  "  -  Sixth (device 5: nkMidi uses devices 0 to 4 only)",
                  "  -  " + std::string(31, 'x') + " (device 6: nkMidi uses devices 0 to 4 only)",
              }));
    EXPECT_EQ(service.OpenInputCount(), 0);
}

// A new controller that sorts first does not move the selected one: the listing numbers the
// devices by the slots of the ini file, as the commands carry them, and marks the selected.
TEST(MidiListing, ANewDeviceSortingFirstKeepsTheNumbersOfTheSelectedOnes) {
    nkmidi::test::FakeMidiInputService service({"Burst:out", "Pedalboard:out"});
    nkmidi::Settings settings;
    settings.Devices = {true, false, false, false, false};
    settings.DeviceNames = {"Pedalboard:out", "", "", "", ""};
    EXPECT_EQ(ListMidiInputs(service, settings),
              (std::vector<std::string>{"  0  Pedalboard:out  [selected]", "  1  Burst:out"}));
    settings.Devices[3] = true;
    settings.DeviceNames[3] = "Gone:out";
    EXPECT_EQ(ListMidiInputs(service, settings),
              (std::vector<std::string>{"  0  Pedalboard:out  [selected]", "  1  Burst:out",
                                        "  3  (selected: waits for Gone:out)"}));
    EXPECT_EQ(service.OpenInputCount(), 0); // the tool opens nothing
}

// The tool's numbers against the program's: the program's slots over the same devices and
// settings open each selected device under the number that the tool gives it, and every row of
// the program shows the device that the tool lists under the row's number.
TEST(MidiListing, TheToolsNumbersAreThoseOfTheProgramsSlots) {
    struct Case {
        const char* name;
        std::vector<std::string> devices;
        nkmidi::DeviceSlotFlags selected;
        nkmidi::DeviceSlotNames names;
    };
    const Case cases[] = {
        {"a new device sorts first",
         {"Burst:out", "Pedalboard:out"},
         {true, false, false, false, false},
         {"Pedalboard:out", "", "", "", ""}},
        {"two units of one name",
         {"Keys", "Twin", "Twin"},
         {false, true, false, true, false},
         {"", "Twin", "", "Twin", ""}},
        {"a file without names", {"Keys", "Pads", "Drums"}, {false, true, true, false, false}, {}},
        {"a slot waits, another takes its row's device",
         {"Pads", "Keys"},
         {true, true, false, false, false},
         {"Gone", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        nkmidi::test::FakeMidiInputService service(c.devices);
        nkmidi::Settings settings;
        settings.Devices = c.selected;
        settings.DeviceNames = c.names;
        const auto lines = ListMidiInputs(service, settings);

        nkmidi::test::TestWindow window;
        nkmidi::test::TestHost host;
        nkmidi::MidiInputSlots program(service, window, host);
        program.EnumerateMidiInputs();
        host.Live.Devices = c.selected;
        host.Live.DeviceNames = c.names;
        program.ApplyMidiSelection(host.Live.Devices, host.Live.DeviceNames);
        for (int slot = 0; slot < nkmidi::kDeviceSlotCount; ++slot) {
            const std::string number = "  " + std::to_string(slot) + "  ";
            const auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
                return l.starts_with(number);
            });
            if (program.IsOpen(slot)) {
                ASSERT_NE(line, lines.end()) << c.name << ", slot " << slot;
                EXPECT_EQ(*line, number + program.OpenedDeviceName(slot) + "  [selected]")
                    << c.name;
            } else if (const auto shown = program.ShownDeviceName(slot)) {
                ASSERT_NE(line, lines.end()) << c.name << ", slot " << slot;
                EXPECT_EQ(*line, number + *shown) << c.name;
            } else if (!program.IsAwaitingDevice(slot)) {
                EXPECT_EQ(line, lines.end()) << c.name << ", slot " << slot;
            }
        }
        // Each device is listed once.
        EXPECT_EQ(lines.size(), c.devices.size() + static_cast<std::size_t>(std::count_if(
                                                       c.names.begin(), c.names.end(),
                                                       [](const auto& n) { return n == "Gone"; })))
            << c.name;
    }
}

} // namespace
} // namespace nkdevices
