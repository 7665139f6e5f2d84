// The hot-plug rescan as the main window schedules it: triggers, the one-shot timer 1035, the
// order of a rescan and its retries.
#include "MainWindowFixture.h"

namespace nkmidi {
namespace {

// Drives the main window's message handler with device-change and input-closed messages and
// watches the single timer they arm. A trigger sets the timer to 1000 ms and the retry count to 5.
// When it expires, the window kills it and rescans MIDI, then COM; a failed rescan arms it again
// at 2000 ms until the retries are used up. Nothing expires by itself here: a test must fire the
// timer to move on.
class RescanTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        WriteValidSettings(true);
    }
    void DeviceChange(unsigned event) {
        EXPECT_EQ(hub->HandleMessage(WmDeviceChange, event, 0), 1);
    }
    bool RescanPending() const { return target.timers.count(TimerRescan) != 0; }
    // Lets timer 1035 expire as its window would see it.
    void FireRescanTimer() { Timer(TimerRescan); }
    void ExpectFirstRescanAndFiveRetries() {
        DeviceChange(DbtDeviceArrival);
        int rescans = 0;
        // With a device that keeps failing, the waits are 1000 ms, then 2000 ms five times, so the
        // loop ends at 6. The bound of 20 stops a window that never gives up from hanging the
        // test.
        while (RescanPending() && rescans < 20) {
            EXPECT_EQ(target.timers.at(TimerRescan), rescans == 0 ? 1000u : 2000u);
            FireRescanTimer();
            ++rescans;
        }
        EXPECT_EQ(rescans, 6);
        // A new trigger starts the count again.
        DeviceChange(DbtDevNodesChanged);
        EXPECT_EQ(hub->RescanRetries(), 5);
    }
    int Rescans() const {
        return static_cast<int>(std::count(midi.calls.begin(), midi.calls.end(), "rescan"));
    }
};

TEST_F(RescanTest, DeviceChangesScheduleOneRescanASecondAfterTheLast) {
    Run([this] {
        DeviceChange(0x0018); // not a device arrival or removal
        EXPECT_FALSE(RescanPending());
        // Each event arms the same timer id again, so three events in a row leave one timer and
        // lead to one rescan.
        for (unsigned event : {DbtDevNodesChanged, DbtDeviceArrival, DbtDeviceRemoveComplete}) {
            DeviceChange(event);
            EXPECT_EQ(target.timers.at(TimerRescan), 1000u);
        }
        EXPECT_EQ(hub->RescanRetries(), 5);
        FireRescanTimer();
        EXPECT_FALSE(RescanPending());
        EXPECT_EQ(Rescans(), 1);
    });
}

TEST_F(RescanTest, AClosedMidiInputIsMarkedAndARescanScheduled) {
    Run([this] {
        hub->HandleMessage(MsgMidiInputClosed, 3, 0);
        // A failed ASSERT leaves the lambda, so back() is not called on an empty list.
        ASSERT_FALSE(midi.calls.empty());
        EXPECT_EQ(midi.calls.back(), "closed 3");
        EXPECT_EQ(target.timers.at(TimerRescan), 1000u);
        EXPECT_EQ(hub->RescanRetries(), 5);
    });
}

TEST_F(RescanTest, ARescanLooksAtMidiThenComThenTellsAnOpenDialog) {
    const auto dialogWindow = reinterpret_cast<WindowHandle>(0x2000);
    Run([&] {
        journal.clear();
        FireRescanTimer();
        EXPECT_TRUE(target.posted.empty()); // no dialog open
        hub->SettingsDialogWindow = dialogWindow;
        target.liveWindows.push_back(dialogWindow);
        FireRescanTimer();
        // The journal runs on over both rescans; only the second, with a dialog open, ends in a
        // post.
        EXPECT_EQ(journal,
                  (Log{"timer: kill 1035", "midi: rescan", "com: rescan", "timer: kill 1035",
                       "midi: rescan", "com: rescan", "target: post 1030"}));
    });
    EXPECT_EQ(Rescans(), 2);
    EXPECT_EQ(std::count(com.calls.begin(), com.calls.end(), "rescan"), 2);
    ASSERT_EQ(target.posted.size(), 1u);
    EXPECT_EQ(target.posted[0].window, dialogWindow);
    EXPECT_EQ(target.posted[0].message, MsgDeviceListsChanged);
}

TEST_F(RescanTest, AMidiDeviceThatCannotBeReopenedIsRetriedEveryTwoSecondsFiveTimes) {
    midi.rescanFails = true;
    Run([this] { ExpectFirstRescanAndFiveRetries(); });
}

TEST_F(RescanTest, AComPortThatCannotBeStartedIsRetriedEveryTwoSecondsFiveTimes) {
    com.rescanFails = true;
    Run([this] { ExpectFirstRescanAndFiveRetries(); });
}

} // namespace
} // namespace nkmidi
