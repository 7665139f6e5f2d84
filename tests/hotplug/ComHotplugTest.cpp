// A pinned COM port that is pulled out and plugged in again, end to end: the pin is a link to
// a pseudo-terminal, removed and made again; the program's COM binding with its device-node
// watcher tells a real main window, whose rescan stops the switches (balloon 124) and starts
// them again (balloon 125). A pseudo-terminal has no modem lines, so the status read is
// answered for it while the link exists and fails as for a pulled adapter once it is gone.
#include "HotplugHub.h"
#include "TempFolder.h"

#include "app/linux/LinuxComParts.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>

namespace nkmidi {
namespace {

namespace fs = std::filesystem;

// The link whose presence the injected status read follows, and the lines it then reports.
std::string linkPath;
std::atomic<int> heldLines{0};

int StatusReadFollowingTheLink(int descriptor, unsigned long request, void* argument) {
    if (request != TIOCMGET) {
        return SystemSerialCalls().Ioctl(descriptor, request, argument);
    }
    std::error_code error;
    if (!fs::exists(fs::symlink_status(linkPath, error))) {
        errno = EIO;
        return -1;
    }
    *static_cast<int*>(argument) = heldLines.load();
    return 0;
}

const SerialSystemCalls& CallsFollowingTheLink() {
    static const SerialSystemCalls calls = [] {
        SerialSystemCalls system = SystemSerialCalls();
        system.Ioctl = StatusReadFollowingTheLink;
        return system;
    }();
    return calls;
}

// The calls of a device that only members of its group may open.
const SerialSystemCalls& CallsRefusingPermission() {
    static const SerialSystemCalls calls = [] {
        SerialSystemCalls system = SystemSerialCalls();
        system.Open = [](const char*, int) {
            errno = EACCES;
            return -1;
        };
        return system;
    }();
    return calls;
}

class ComHotplugTest : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(::grantpt(master), 0);
        ASSERT_EQ(::unlockpt(master), 0);
        terminal = ::ptsname(master);
        fs::create_directories(dev);
        fs::create_directories(pinFolder);
        linkPath = (pinFolder / "usb-adapter").string();
        fs::create_symlink(terminal, linkPath);
        heldLines = TIOCM_CTS;
    }
    void TearDown() override {
        if (master >= 0) {
            ::close(master);
        }
    }

    // COM200 pinned to the link, CTS watched when the test's parameter says so.
    void Build(bool watchCts, const SerialSystemCalls& calls = CallsFollowingTheLink()) {
        Settings settings = test::HotplugHub::ValidSettings();
        settings.ComEnable = true;
        settings.Com.ComPort = "COM200";
        settings.Com.Cts = watchCts;
        SaveSettings(window.ini.Ini(), settings);
        window.ini.SetText(window.ini.Text() + "[ComPaths]\nCOM200=" + linkPath + "\n");
        window.Build({}, [this, &calls](CnkMidiDlg& hub) {
            auto parts = std::make_shared<LinuxComParts>(
                hub, true, calls, DeviceNodeFolders{dev, dev / "serial/by-id"});
            com = parts.get();
            return std::shared_ptr<ComSwitches>(parts, &parts->Switches());
        });
    }
    bool Running() const { return com->Switches().Monitor() != nullptr; }
    // Starts the program without a desktop on the calls, whose port does not open, and expects
    // the reason on standard error.
    void ExpectToldAtStart(const SerialSystemCalls& calls, const std::string& reason) {
        ::testing::internal::CaptureStderr();
        Build(GetParam(), calls);
        window.Run([&] { EXPECT_FALSE(Running()); });
        const std::string error = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(error.find("nkMidi error: Unable to open COM200. " + reason +
                             " The COM port switches stay off for this run.\n"),
                  std::string::npos)
            << error;
    }
    // Waits until the watcher's trigger has scheduled the rescan.
    void WaitForTrigger() {
        const int before = window.received[WmDeviceChange];
        ASSERT_TRUE(test::DispatchUntil([&] { return window.received[WmDeviceChange] > before; }));
        ASSERT_TRUE(window.RescanPending());
        EXPECT_EQ(window.target.timers.at(TimerRescan), 1000u);
    }

    test::TempFolder root;
    fs::path dev = fs::path(root.Path()) / "dev";
    fs::path pinFolder = fs::path(root.Path()) / "dev-serial-by-owner";
    int master = -1;
    std::string terminal;
    test::HotplugHub window;
    LinuxComParts* com = nullptr;
};

TEST_P(ComHotplugTest, APinnedPortPulledAndPluggedInStopsAndStartsWithOneBalloonEach) {
    const bool watchCts = GetParam();
    Build(watchCts);
    const std::string press = "REMOTE: \"MIDI\" \"RUN1\" \"AUXMIDI/10/144/0/127\" 1";
    const std::string release = "REMOTE: \"MIDI\" \"RUN1\" \"AUXMIDI/10/144/0/0\" 1";
    const std::size_t pressesPerStart = watchCts ? 1 : 0;
    window.Run([&] {
        ASSERT_TRUE(Running());
        ASSERT_TRUE(test::DispatchUntil([&] { return window.Sent().size() == pressesPerStart; }));

        fs::remove(linkPath);
        WaitForTrigger();
        // With CTS watched the polling thread may report the loss first; either way the port
        // is lost once. The thread is joined when the monitor stops, so a report it made is
        // waiting by then.
        window.FireRescanTimer();
        EXPECT_FALSE(Running());
        nkmsg::DispatchPending();
        EXPECT_EQ(window.BalloonCount(IdsComPortLost, "COM200"), 1);
        EXPECT_FALSE(window.RescanPending());

        fs::create_symlink(terminal, linkPath);
        WaitForTrigger();
        EXPECT_EQ(window.BalloonCount(IdsComPortBack, "COM200"), 0);
        window.FireRescanTimer();
        EXPECT_TRUE(Running());
        EXPECT_EQ(window.BalloonCount(IdsComPortBack, "COM200"), 1);
        EXPECT_FALSE(window.RescanPending());
        // The switch still held is pressed again by the new monitor.
        ASSERT_TRUE(
            test::DispatchUntil([&] { return window.Sent().size() == 3 * pressesPerStart; }));
    });
    EXPECT_EQ(window.Balloons().size(), 2u);
    if (watchCts) {
        EXPECT_EQ(window.Sent(), (std::vector<std::string>{press, release, press}));
    } else {
        EXPECT_TRUE(window.Sent().empty());
    }
}

// The reason names the device; the group is advised only when it may read and write the
// device, never root's group, so the pseudo-terminal of root (0600, or 0620 with the group tty)
// gets no group advice.
TEST_P(ComHotplugTest, APortTheSystemRefusesTellsItsDeviceAndNoGroupThatMayNotOpenIt) {
    ExpectToldAtStart(CallsRefusingPermission(),
                      "COM200 (" + linkPath +
                          "): Permission denied. Ask the system's administrator for access to it.");
}

// A pseudo-terminal as it is, without modem lines: the start says so, and the switches stay
// off without a word of an unplugged port.
TEST_P(ComHotplugTest, APortWithoutModemLinesIsToldAtOpen) {
    ExpectToldAtStart(SystemSerialCalls(), "COM200 (" + linkPath + ") has no modem-status lines.");
    EXPECT_EQ(window.BalloonCount(IdsComPortLost, "COM200"), 0);
}

INSTANTIATE_TEST_SUITE_P(LinesWatched, ComHotplugTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Cts" : "NoLine"; });

} // namespace
} // namespace nkmidi
