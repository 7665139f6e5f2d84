// The Linux serial service on a pseudo-terminal, with the system calls wrapped so that a test
// can make one of them fail as a real device does, and the whole loss path of a pinned
// pseudo-terminal whose other side goes away like an unplugged adapter.
#include "DispatchUntil.h"
#include "SwitchFakes.h"

#include "base/WindowMessages.h"
#include "res/Strings.h"
#include "switches/ComLines.h"
#include "switches/ComSwitchOperations.h"
#include "switches/linux/LinuxSerialPorts.h"
#include "switches/linux/TtyDrivers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace nkmidi {
namespace {

// The wrapped calls: each call is logged, and a failure queued for its name is returned
// instead of calling the system.
struct CallRecord {
    std::mutex mutex;
    std::vector<std::string> log;
    std::map<std::string, std::deque<int>> failures; // errno values
    // The lines of a port with modem lines: the answer to a TIOCMGET that the pseudo-terminal
    // refuses (ENOTTY) while it is there; its other answers (EIO once its other side is gone)
    // stand. Nothing: the pseudo-terminal answers as it is.
    std::optional<int> modemBits = 0;
    std::vector<int> closed;
    std::vector<int> readErrors; // errno of each failed TIOCMGET of the system

    bool Inject(const std::string& name) {
        std::lock_guard lock(mutex);
        log.push_back(name);
        auto& queue = failures[name];
        if (queue.empty()) {
            return false;
        }
        errno = queue.front();
        queue.pop_front();
        return true;
    }
    void Fail(const std::string& name, std::vector<int> errors) {
        std::lock_guard lock(mutex);
        failures[name].insert(failures[name].end(), errors.begin(), errors.end());
    }
    std::vector<std::string> Log() {
        std::lock_guard lock(mutex);
        return log;
    }
};
CallRecord* record = nullptr;

std::string IoctlName(unsigned long request, void* argument) {
    const int bits = argument ? *static_cast<int*>(argument) : 0;
    const std::string line = bits == TIOCM_RTS ? " RTS" : bits == TIOCM_DTR ? " DTR" : "";
    switch (request) {
    case TIOCMGET:
        return "TIOCMGET";
    case TIOCMBIS:
        return "TIOCMBIS" + line;
    case TIOCMBIC:
        return "TIOCMBIC" + line;
    case TIOCEXCL:
        return "TIOCEXCL";
    default:
        return "ioctl";
    }
}

const SerialSystemCalls& WrappedCalls() {
    static const SerialSystemCalls calls{
        [](const char* path, int flags) {
            return record->Inject("open") ? -1 : SystemSerialCalls().Open(path, flags);
        },
        [](int descriptor) {
            {
                std::lock_guard lock(record->mutex);
                record->closed.push_back(descriptor);
            }
            return SystemSerialCalls().Close(descriptor);
        },
        [](int descriptor, unsigned long request, void* argument) {
            if (record->Inject(IoctlName(request, argument))) {
                return -1;
            }
            const int result = SystemSerialCalls().Ioctl(descriptor, request, argument);
            if (request == TIOCMGET && result < 0 && errno == ENOTTY && record->modemBits) {
                *static_cast<int*>(argument) = *record->modemBits;
                return 0;
            }
            if (request == TIOCMGET && result < 0) {
                const int error = errno;
                std::lock_guard lock(record->mutex);
                record->readErrors.push_back(error);
                errno = error;
            }
            return result;
        },
        [](int descriptor, int operation) {
            return record->Inject("flock") ? -1 : SystemSerialCalls().Flock(descriptor, operation);
        },
        [](int descriptor, termios* attributes) {
            return record->Inject("tcgetattr")
                       ? -1
                       : SystemSerialCalls().GetAttributes(descriptor, attributes);
        },
        [](int descriptor, int when, const termios* attributes) {
            return record->Inject("tcsetattr")
                       ? -1
                       : SystemSerialCalls().SetAttributes(descriptor, when, attributes);
        },
    };
    return calls;
}

class PinnedPins final : public ComPathPins {
public:
    std::vector<ComPathPin> pins;
    std::vector<ComPathPin> ReadComPathPins() const override { return pins; }
};

// A pseudo-terminal pinned as COM7.
class PseudoTerminalPort : public ::testing::Test {
protected:
    void SetUp() override {
        record = &calls;
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(::grantpt(master), 0);
        ASSERT_EQ(::unlockpt(master), 0);
        path = ::ptsname(master);
        pins.pins = {{"COM7", path}};
    }
    void TearDown() override {
        CloseMaster();
        record = nullptr;
    }
    void CloseMaster() {
        if (master >= 0) {
            ::close(master);
            master = -1;
        }
    }

    CallRecord calls;
    int master = -1;
    std::string path;
    PinnedPins pins;
    LinuxSerialLayout layout{"/nonexistent-sys", "/nonexistent-dev"};
    LinuxSerialPorts ports{pins, layout, WrappedCalls()};
};

TEST_F(PseudoTerminalPort, PinnedPathIsListedAndOpensWithTheSwitchLineSettings) {
    EXPECT_EQ(ports.ListComNumbers(), std::vector<int>{7});
    const auto opened = ports.Open("COM7", true, false);
    ASSERT_EQ(opened.Status, SerialOpenStatus::Opened);

    const int observer = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(observer, 0);
    termios attributes{};
    ASSERT_EQ(::tcgetattr(observer, &attributes), 0);
    ::close(observer);
    EXPECT_EQ(cfgetospeed(&attributes), B9600);
    EXPECT_EQ(cfgetispeed(&attributes), B9600);
    EXPECT_EQ(attributes.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(attributes.c_cflag & (PARENB | CSTOPB | CRTSCTS | HUPCL), 0u);
    EXPECT_NE(attributes.c_cflag & CLOCAL, 0u);
    EXPECT_EQ(attributes.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(attributes.c_iflag & (IXON | IXOFF), 0u);

    const auto log = calls.Log();
    const std::vector<std::string> outputs(log.end() - 2, log.end());
    EXPECT_EQ(outputs, (std::vector<std::string>{"TIOCMBIS RTS", "TIOCMBIC DTR"}));
    EXPECT_NE(std::find(log.begin(), log.end(), "TIOCEXCL"), log.end());
}

TEST_F(PseudoTerminalPort, OutputLevelsInLineOrder) {
    const std::vector<std::tuple<bool, bool, std::string, std::string>> cases = {
        {false, false, "TIOCMBIC RTS", "TIOCMBIC DTR"},
        {true, true, "TIOCMBIS RTS", "TIOCMBIS DTR"},
        {false, true, "TIOCMBIC RTS", "TIOCMBIS DTR"},
    };
    for (const auto& [rts, dtr, first, second] : cases) {
        {
            std::lock_guard lock(calls.mutex);
            calls.log.clear();
        }
        ASSERT_EQ(ports.Open("COM7", rts, dtr).Status, SerialOpenStatus::Opened);
        const auto log = calls.Log();
        EXPECT_EQ(std::vector<std::string>(log.end() - 2, log.end()),
                  (std::vector<std::string>{first, second}));
    }
}

TEST_F(PseudoTerminalPort, APortHeldByAnotherProgramDoesNotOpen) {
    const auto first = ports.Open("COM7", false, false);
    ASSERT_EQ(first.Status, SerialOpenStatus::Opened);
    EXPECT_EQ(ports.Open("COM7", false, false).Status, SerialOpenStatus::OpenFailed);
}

TEST_F(PseudoTerminalPort, OpenAndSetupFailures) {
    struct Case {
        std::string call;
        int error;
        SerialOpenStatus status;
        int reported; // the system error of the result
    };
    const std::vector<Case> cases = {
        {"open", ENOENT, SerialOpenStatus::OpenFailed, ENOENT},
        {"open", EBUSY, SerialOpenStatus::OpenFailed, EBUSY},
        {"flock", EWOULDBLOCK, SerialOpenStatus::OpenFailed, EBUSY},
        {"TIOCEXCL", EIO, SerialOpenStatus::SetupFailed, EIO},
        {"tcgetattr", EIO, SerialOpenStatus::SetupFailed, EIO},
        {"tcsetattr", EINVAL, SerialOpenStatus::SetupFailed, EINVAL},
        // The first status read: refused by a device without modem lines, which then does not
        // open; any other failure is left to the polling thread's count.
        {"TIOCMGET", ENOTTY, SerialOpenStatus::NoModemLines, ENOTTY},
        {"TIOCMGET", EINVAL, SerialOpenStatus::NoModemLines, EINVAL},
        {"TIOCMGET", EIO, SerialOpenStatus::Opened, 0},
    };
    for (const auto& c : cases) {
        calls.Fail(c.call, {c.error});
        {
            std::lock_guard lock(calls.mutex);
            calls.closed.clear();
        }
        auto opened = ports.Open("COM7", true, true);
        EXPECT_EQ(opened.Status, c.status) << c.call;
        const bool isOpen = c.status == SerialOpenStatus::Opened;
        EXPECT_EQ(opened.Port != nullptr, isOpen) << c.call;
        opened.Port.reset();
        if (!isOpen) {
            EXPECT_EQ(opened.SystemError, c.reported) << c.call;
            EXPECT_EQ(ports.LastOpenFailure()->Status, c.status) << c.call;
        }
        std::lock_guard lock(calls.mutex);
        EXPECT_EQ(calls.closed.size(), c.call == "open" ? 0u : 1u) << c.call;
    }
    // An interrupted call is made again.
    calls.Fail("open", {EINTR});
    calls.Fail("tcsetattr", {EINTR});
    EXPECT_EQ(ports.Open("COM7", true, true).Status, SerialOpenStatus::Opened);
    EXPECT_EQ(ports.Open("COM99", true, true).Status, SerialOpenStatus::OpenFailed);
}

TEST_F(PseudoTerminalPort, ModemStatusBitsAndFailedReads) {
    auto opened = ports.Open("COM7", false, false);
    ASSERT_EQ(opened.Status, SerialOpenStatus::Opened);
    SerialPort& port = *opened.Port;

    const std::vector<std::pair<int, std::uint32_t>> bits = {
        {TIOCM_CTS, kModemCtsOn},    {TIOCM_CAR, kModemRlsdOn},
        {TIOCM_DSR, kModemDsrOn},    {TIOCM_RNG, kModemRingOn},
        {TIOCM_RTS | TIOCM_DTR, 0u}, {TIOCM_CTS | TIOCM_RNG, kModemCtsOn | kModemRingOn},
    };
    for (const auto& [tiocm, status] : bits) {
        calls.modemBits = tiocm;
        const auto read = port.ReadModemStatus();
        EXPECT_EQ(read.Status, status) << tiocm;
        EXPECT_FALSE(read.NoModemLines) << tiocm;
    }
    // A device that went away fails the read as a lost port does; one that has no modem lines
    // says so, and is never taken for unplugged.
    const std::vector<std::pair<int, bool>> errors = {
        {EIO, false}, {ENXIO, false}, {ENODEV, false}, {ENOTTY, true}, {EINVAL, true},
    };
    for (const auto& [error, noModemLines] : errors) {
        calls.Fail("TIOCMGET", {error});
        const auto read = port.ReadModemStatus();
        EXPECT_EQ(read.Status, std::nullopt) << error;
        EXPECT_EQ(read.NoModemLines, noModemLines) << error;
    }
    calls.Fail("TIOCMGET", {EINTR});
    EXPECT_EQ(port.ReadModemStatus().Status, std::uint32_t{kModemCtsOn | kModemRingOn});
}

// A pseudo-terminal as the kernel gives it: a terminal device, so it is listed, but without
// modem lines (TIOCMGET answers ENOTTY), so it does not open, and says why.
TEST_F(PseudoTerminalPort, APseudoTerminalIsListedButHasNoModemLines) {
    calls.modemBits.reset();
    EXPECT_EQ(ports.ListComNumbers(), std::vector<int>{7});
    const auto opened = ports.Open("COM7", true, true);
    EXPECT_EQ(opened.Status, SerialOpenStatus::NoModemLines);
    EXPECT_EQ(opened.SystemError, ENOTTY);
    EXPECT_EQ(opened.Port, nullptr);
    EXPECT_EQ(ports.PortLabel("COM7"), "COM7 (" + path + ")");
    // Nothing was set on it: no exclusive use, no line settings, no output levels.
    const auto log = calls.Log();
    EXPECT_EQ(log, (std::vector<std::string>{"open", "flock", "TIOCMGET"}));
}

// Only terminal devices are serial ports: a null device (a character device, but no terminal),
// a FIFO, a plain file, a folder and a missing path pinned as ports are not listed.
TEST_F(PseudoTerminalPort, PinsToDevicesThatAreNoTerminalsAreNotListed) {
    calls.modemBits.reset();
    const std::string folder = ::testing::TempDir() + "nkmidi-pins-" + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    const std::string fifo = folder + "/fifo";
    const std::string file = folder + "/file";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::ofstream(file) << "\n";
    pins.pins = {{"COM1", "/dev/null"},        {"COM2", fifo}, {"COM3", file}, {"COM4", folder},
                 {"COM5", "/nonexistent/tty"}, {"COM7", path}};
    EXPECT_EQ(ports.ListComNumbers(), std::vector<int>{7});
    // A pin through a link to the terminal is listed as the terminal is.
    std::filesystem::create_symlink(path, folder + "/link");
    pins.pins.push_back({"COM8", folder + "/link"});
    EXPECT_EQ(ports.ListComNumbers(), (std::vector<int>{7, 8}));
    // /dev/null opens, but answers no status read: no modem lines.
    EXPECT_EQ(ports.Open("COM1", false, false).Status, SerialOpenStatus::NoModemLines);
    // Where the kernel's table cannot be read, character devices are listed, and nothing else.
    LinuxSerialPorts withoutTable(pins, {layout.TtyClassFolder, layout.DeviceFolder, folder},
                                  WrappedCalls());
    EXPECT_EQ(withoutTable.ListComNumbers(), (std::vector<int>{1, 7, 8}));
    std::filesystem::remove_all(folder);
}

TEST(TtyDriversTable, RangesOfTheKernelsTable) {
    const std::string table = "/dev/tty             /dev/tty        5       0 system:/dev/tty\n"
                              "serial               /dev/ttyS       4      64-111 serial\n"
                              "pty_slave            /dev/pts      136 0-1048575 pty:slave\n"
                              "usbserial            /dev/ttyUSB   188 0-511 serial\n"
                              "broken line\n"
                              "odd name with blanks /dev/odd      200 3-1 serial\n";
    const auto ranges = ParseTtyDrivers(table);
    const std::vector<std::tuple<unsigned, unsigned, bool>> cases = {
        {4, 64, true}, {4, 111, true},  {4, 63, false},  {4, 112, false},  {5, 0, true},
        {5, 1, false}, {136, 0, true},  {136, 77, true}, {188, 511, true}, {188, 512, false},
        {1, 3, false}, {200, 2, false}, {200, 3, false},
    };
    for (const auto& [major, minor, tty] : cases) {
        EXPECT_EQ(IsTtyDeviceNumber(ranges, major, minor), tty) << major << ":" << minor;
    }
}

// Opening works, the lines answered for the pseudo-terminal; the status reads fail with EIO once
// the other side is gone, as for a pulled adapter; the loss ends in balloon 124.
TEST_F(PseudoTerminalPort, LostPseudoTerminalRunsTheLossPathToItsBalloon) {
    test::RecordingWindow window;
    test::FakeHost host;
    test::FakePrompt prompt;
    host.settings.ComEnable = true;
    host.settings.Com.ComPort = "COM7";
    host.settings.Com.ComDevice = 10;
    host.settings.Com.Cts = true;

    // The first read happens before the first wait; hold the thread there until the other
    // side has gone, so the later reads see the hung-up terminal.
    struct GateSleeper final : ComSleeper {
        std::promise<void> open;
        std::shared_future<void> opened = open.get_future().share();
        void Sleep(std::chrono::milliseconds duration) override {
            opened.wait();
            SystemSleeper().Sleep(duration);
        }
    } gate;
    test::RecordingSleeper retryWaits;
    ComSwitchOperations switches(host, window.Poster(), ports, prompt, host, retryWaits, gate);
    window.onMessage = [&](const test::ReceivedMessage& m) {
        if (m.message == MsgComPortLost) {
            switches.OnComPortLost();
        }
    };

    EXPECT_TRUE(switches.IsComPortPresent());
    ASSERT_EQ(switches.StartComSwitches(true), ComStartResult::Started);
    switches.SendSwitchEvent({ComLineCts, true}); // held before the port went
    host.log.clear();
    CloseMaster();
    gate.open.set_value();
    ASSERT_TRUE(test::DispatchUntil([&] { return !host.Entries("balloon").empty(); }));

    EXPECT_EQ(switches.Monitor(), nullptr);
    EXPECT_EQ(host.Entries("text"), std::vector<std::string>{"text AUXMIDI/10/144/0/0"});
    EXPECT_EQ(
        host.Entries("balloon"),
        std::vector<std::string>{"balloon " + std::to_string(IdsComPortLost) + " COM7 warning"});
    std::lock_guard lock(calls.mutex);
    ASSERT_EQ(calls.readErrors.size(), static_cast<std::size_t>(kComReadFailuresForLoss));
    EXPECT_EQ(calls.readErrors.back(), EIO);
}

} // namespace
} // namespace nkmidi
