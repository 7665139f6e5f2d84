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

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <future>
#include <map>
#include <sys/file.h>
#include <sys/ioctl.h>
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
    std::optional<int> modemBits;                    // TIOCMGET answer instead of the system's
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
            if (request == TIOCMGET && record->modemBits) {
                *static_cast<int*>(argument) = *record->modemBits;
                return 0;
            }
            const int result = SystemSerialCalls().Ioctl(descriptor, request, argument);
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
    };
    const std::vector<Case> cases = {
        {"open", ENOENT, SerialOpenStatus::OpenFailed},
        {"open", EBUSY, SerialOpenStatus::OpenFailed},
        {"flock", EWOULDBLOCK, SerialOpenStatus::OpenFailed},
        {"TIOCEXCL", EIO, SerialOpenStatus::SetupFailed},
        {"tcgetattr", EIO, SerialOpenStatus::SetupFailed},
        {"tcsetattr", EINVAL, SerialOpenStatus::SetupFailed},
    };
    for (const auto& c : cases) {
        calls.Fail(c.call, {c.error});
        {
            std::lock_guard lock(calls.mutex);
            calls.closed.clear();
        }
        const auto opened = ports.Open("COM7", true, true);
        EXPECT_EQ(opened.Status, c.status) << c.call;
        EXPECT_EQ(opened.Port, nullptr);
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
        EXPECT_EQ(port.ReadModemStatus(), status) << tiocm;
    }
    for (const int error : {EIO, ENXIO, ENODEV}) {
        calls.Fail("TIOCMGET", {error});
        EXPECT_EQ(port.ReadModemStatus(), std::nullopt) << error;
    }
    calls.Fail("TIOCMGET", {EINTR});
    EXPECT_EQ(port.ReadModemStatus(), std::uint32_t{kModemCtsOn | kModemRingOn});
}

// Opening works; the status reads fail, as they do for every pseudo-terminal, and with EIO
// once the other side is gone, as for a pulled adapter; the loss ends in balloon 124.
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
    ComSwitchOperations switches(host, ports, prompt, host, retryWaits, gate);
    window.onMessage = [&](const test::ReceivedMessage& m) {
        if (m.message == MsgComPortLost) {
            switches.OnComPortLost();
        }
    };

    EXPECT_TRUE(switches.IsComPortPresent());
    ASSERT_EQ(switches.StartComSwitches(window.Poster(), true), ComStartResult::Started);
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
