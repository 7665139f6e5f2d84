// The serial device-change trigger: which folders are watched and which names in them matter,
// and the watcher on real folders of a temporary tree standing for /dev, /dev/serial/by-id and
// the folder of a [ComPaths] pin, with its triggers reaching a real main window.
#include "HotplugHub.h"
#include "TempFolder.h"

#include "switches/linux/DeviceNodeWatcher.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace nkmidi {
namespace {

namespace fs = std::filesystem;

class FixedPins final : public ComPathPins {
public:
    std::vector<ComPathPin> pins;
    std::vector<ComPathPin> ReadComPathPins() const override { return pins; }
};

TEST(DeviceNodeWatchPlan, FoldersAndWhatMattersInThem) {
    const std::set<fs::path> existing = {"/", "/dev", "/dev/serial", "/home", "/home/me"};
    const auto isFolder = [&](const fs::path& path) { return existing.contains(path); };
    const std::vector<ComPathPin> pins = {
        {"COM3", "/dev/ttyAMA0"},            // a pin in the device folder itself
        {"COM4", "/home/me/links/adapter"},  // a folder that is not there yet
        {"COM5", "relative/adapter"},        // left out
        {"COM6", ""},                        // left out
        {"COM7", "/home/me/../me/pty-link"}, // written the long way
    };
    const auto plan = PlanDeviceNodeWatches({}, pins, isFolder);

    ASSERT_EQ(plan.size(), 3u);
    const FolderInterest& dev = plan.at("/dev");
    EXPECT_TRUE(dev.TtyNames);
    EXPECT_FALSE(dev.AllNames);
    EXPECT_EQ(dev.Names, std::set<std::string>{"ttyAMA0"});
    // by-id is missing: its parent is watched for it.
    EXPECT_EQ(plan.at("/dev/serial").PathSteps, std::set<std::string>{"by-id"});
    const FolderInterest& home = plan.at("/home/me");
    EXPECT_EQ(home.PathSteps, std::set<std::string>{"links"});
    EXPECT_EQ(home.Names, std::set<std::string>{"pty-link"});

    // Once by-id exists it is watched for every name.
    const auto withById = PlanDeviceNodeWatches({}, {}, [&](const fs::path& path) {
        return isFolder(path) || path == "/dev/serial/by-id";
    });
    EXPECT_TRUE(withById.at("/dev/serial/by-id").AllNames);
    EXPECT_FALSE(withById.contains("/dev/serial"));
}

TEST(DeviceNodeWatchPlan, ClassifiesNamesByTheirFolder) {
    FolderInterest dev;
    dev.TtyNames = true;
    dev.Names = {"pinned"};
    dev.PathSteps = {"serial"};
    FolderInterest byId;
    byId.AllNames = true;
    const std::vector<std::tuple<const FolderInterest*, std::string, NodeChange>> cases = {
        {&dev, "ttyUSB0", NodeChange::Device},
        {&dev, "ttyACM3", NodeChange::Device},
        {&dev, "pinned", NodeChange::Device},
        {&dev, "serial", NodeChange::FolderPath},
        {&dev, "sda1", NodeChange::None},
        {&dev, "pinned2", NodeChange::None},
        {&dev, "tt", NodeChange::None},
        {&byId, "usb-FTDI_FT232R_USB_UART_A1-if00-port0", NodeChange::Device},
    };
    for (const auto& [interest, name, change] : cases) {
        EXPECT_EQ(ClassifyNodeChange(*interest, name), change) << name;
    }
}

// A temporary tree: dev/ with no serial folder yet, pins/ with the pinned link's folder.
class DeviceNodeWatcherTest : public ::testing::Test {
protected:
    test::TempFolder root;
    fs::path dev = fs::path(root.Path()) / "dev";
    fs::path byId = dev / "serial" / "by-id";
    fs::path pinFolder = fs::path(root.Path()) / "pins";
    fs::path pinned = pinFolder / "adapter";
    FixedPins pins;
    int triggers = 0;
    std::unique_ptr<DeviceNodeWatcher> watcher;

    void SetUp() override {
        fs::create_directories(dev);
        fs::create_directories(pinFolder);
        pins.pins = {{"COM200", pinned.string()}};
    }
    void StartWatching(std::function<void()> onChange = {}) {
        if (!onChange) {
            onChange = [this] { ++triggers; };
        }
        watcher = std::make_unique<DeviceNodeWatcher>(pins, std::move(onChange),
                                                      DeviceNodeFolders{dev, byId});
        ASSERT_TRUE(watcher->IsWatching());
    }
    static void Touch(const fs::path& path) { std::ofstream(path).put('x'); }
    std::set<fs::path> Watched() const {
        const auto folders = watcher->WatchedFolders();
        return {folders.begin(), folders.end()};
    }
    // The kernel queues the events during the call that makes them, so one dispatch reads them.
    int TriggersOf(const std::function<void()>& change) {
        const int before = triggers;
        change();
        nkmsg::DispatchPending();
        return triggers - before;
    }
};

TEST_F(DeviceNodeWatcherTest, SerialNodesAndPinnedLinksTriggerOtherNamesDoNot) {
    Touch(pinFolder / "elsewhere");
    StartWatching();
    struct Case {
        std::string what;
        std::function<void()> change;
        int triggers;
    };
    const std::vector<Case> cases = {
        {"tty node created", [&] { Touch(dev / "ttyUSB0"); }, 1},
        {"tty node removed", [&] { fs::remove(dev / "ttyUSB0"); }, 1},
        {"tty node renamed into place",
         [&] { Touch(dev / ".tmp"), fs::rename(dev / ".tmp", dev / "ttyACM0"); }, 1},
        {"other device node", [&] { Touch(dev / "sda1"); }, 0},
        {"other node removed", [&] { fs::remove(dev / "sda1"); }, 0},
        {"pinned link created", [&] { fs::create_symlink(dev / "ttyACM0", pinned); }, 1},
        {"other link beside the pin",
         [&] { fs::create_symlink(dev / "ttyACM0", pinFolder / "other"); }, 0},
        {"file beside the pin removed", [&] { fs::remove(pinFolder / "elsewhere"); }, 0},
        {"pinned link removed", [&] { fs::remove(pinned); }, 1},
        {"tty node in a subfolder",
         [&] { fs::create_directory(dev / "pts"), Touch(dev / "pts" / "tty9"); }, 0},
        {"burst of tty nodes, one read",
         [&] {
             for (int i = 0; i < 20; ++i)
                 Touch(dev / ("ttyS" + std::to_string(i)));
         },
         1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TriggersOf(c.change), c.triggers) << c.what;
    }
}

TEST_F(DeviceNodeWatcherTest, TheFolderOfLinksByIdIsWatchedOnceItAppears) {
    StartWatching();
    EXPECT_EQ(Watched(), (std::set<fs::path>{dev, pinFolder}));

    EXPECT_EQ(TriggersOf([&] { fs::create_directory(dev / "serial"); }), 1);
    EXPECT_EQ(Watched(), (std::set<fs::path>{dev, dev / "serial", pinFolder}));
    EXPECT_EQ(TriggersOf([&] { fs::create_directory(byId); }), 1);
    EXPECT_EQ(Watched(), (std::set<fs::path>{dev, byId, pinFolder}));
    EXPECT_EQ(TriggersOf([&] { fs::create_symlink("../../ttyUSB0", byId / "usb-Prolific-port0"); }),
              1);

    // udev removes the folders with the last link; the watches fall back to what is left.
    EXPECT_EQ(TriggersOf([&] { fs::remove_all(dev / "serial"); }), 1);
    EXPECT_EQ(Watched(), (std::set<fs::path>{dev, pinFolder}));

    // The whole path made at once, before the watcher reads: its folder event still triggers,
    // and the new folder is watched at once.
    EXPECT_EQ(TriggersOf([&] {
                  fs::create_directories(byId);
                  fs::create_symlink("../../ttyUSB1", byId / "usb-FTDI-port0");
              }),
              1);
    EXPECT_EQ(Watched(), (std::set<fs::path>{dev, byId, pinFolder}));
    EXPECT_EQ(TriggersOf([&] { fs::remove(byId / "usb-FTDI-port0"); }), 1);
}

TEST_F(DeviceNodeWatcherTest, APinnedFolderThatComesLaterIsWatchedAndItsRemovalTriggers) {
    fs::remove(pinFolder);
    StartWatching();
    EXPECT_EQ(Watched(), (std::set<fs::path>{dev, fs::path(root.Path())}));
    EXPECT_EQ(TriggersOf([&] { fs::create_directory(pinFolder); }), 1);
    EXPECT_EQ(Watched(), (std::set<fs::path>{dev, pinFolder}));
    EXPECT_EQ(TriggersOf([&] { Touch(pinned); }), 1);
    EXPECT_EQ(TriggersOf([&] { fs::remove_all(pinFolder); }), 1);
    EXPECT_EQ(Watched(), (std::set<fs::path>{dev, fs::path(root.Path())}));
}

// The program's own trigger: the watcher posts the device-change message to the main window,
// and a burst read in several batches still gives one rescan.
TEST_F(DeviceNodeWatcherTest, ABurstReachesTheMainWindowAsOneRescan) {
    test::HotplugHub window;
    window.WriteValidSettings(true);
    window.Build();
    window.Run([&] {
        const auto post = PostDeviceChangeTo(window.target);
        StartWatching([&] {
            ++triggers;
            post();
        });
        for (int batch = 0; batch < 5; ++batch) {
            for (int i = 0; i < 4; ++i) {
                Touch(dev / ("ttyUSB" + std::to_string(batch * 4 + i)));
            }
            ASSERT_TRUE(test::DispatchUntil([&] { return triggers == batch + 1; }));
        }
        ASSERT_TRUE(test::DispatchUntil([&] { return window.received[WmDeviceChange] == 5; }));
        EXPECT_EQ(window.hub->RescanRetries(), 5);
        EXPECT_EQ(window.target.timers.at(TimerRescan), 1000u);
        window.FireRescanTimer();
        EXPECT_FALSE(window.RescanPending());
    });
    const auto& midiCalls = static_cast<testing::FakeMidi&>(*window.midi).calls;
    EXPECT_EQ(std::count(midiCalls.begin(), midiCalls.end(), "rescan"), 1);
}

} // namespace
} // namespace nkmidi
