// The polling thread against a port whose lines a test thread changes: which changes become
// messages 1044, in what order, and five failed reads in a row as message 1045.
#include "DispatchUntil.h"
#include "RefusingPoster.h"
#include "SwitchFakes.h"

#include "base/WindowMessages.h"
#include "switches/ComLines.h"
#include "switches/ComSwitchMonitor.h"

#include <gtest/gtest.h>

#include <thread>

namespace nkmidi {
namespace {

using test::FakeLines;
using test::FakeSerialPort;
using test::ReceivedMessage;
using test::RecordingWindow;
using test::RefusingPoster;

class ComPoll : public ::testing::Test {
protected:
    void Start(std::array<std::int32_t, 4> enabled) {
        monitor.LineEnabled = enabled;
        monitor.Window = &poster;
        monitor.PortHandle = std::make_unique<FakeSerialPort>(lines, openPorts);
        monitor.IsOpen = 1;
        monitor.ThreadHandle =
            std::thread(ComPollThread, std::ref(monitor), std::ref(SystemSleeper()));
    }
    void Stop() {
        monitor.StopRequested.exchange(1);
        if (monitor.ThreadHandle.joinable()) {
            monitor.ThreadHandle.join();
        }
    }
    ~ComPoll() override { Stop(); }

    // Applies the statuses one after the other, each once the thread has read the one before.
    void Drive(const std::vector<std::uint32_t>& statuses) {
        std::thread driver([&] {
            for (const auto status : statuses) {
                lines->Set(status);
                lines->WaitUntilSeen();
            }
        });
        driver.join();
    }

    static ReceivedMessage Change(int line, int state) {
        return {MsgComSwitchChange, static_cast<nkmsg::WParam>(line), state};
    }

    bool ReceiveCount(std::size_t count) {
        return test::DispatchUntil([&] { return window.received.size() >= count; });
    }

    RecordingWindow window;
    RefusingPoster poster{window.Poster()};
    std::shared_ptr<FakeLines> lines = std::make_shared<FakeLines>();
    std::atomic<int> openPorts{0};
    ComSwitchMonitor monitor;
};

TEST_F(ComPoll, OnlyWatchedLinesAreReported) {
    Start({1, 0, 0, 1}); // CTS and RI
    lines->WaitUntilSeen();
    Drive({kModemDsrOn, 0, kModemCtsOn, 0, kModemRingOn, 0, kModemRlsdOn, 0});
    ASSERT_TRUE(ReceiveCount(4));
    Stop();
    nkmsg::DispatchPending();
    EXPECT_EQ(window.received, (std::vector<ReceivedMessage>{Change(0, 1), Change(0, 0),
                                                             Change(3, 1), Change(3, 0)}));
}

// The lamps show every line; only a ticked one becomes a message.
TEST_F(ComPoll, EveryLineIsKeptForTheLampsAndOnlyWatchedOnesAreReported) {
    Start({1, 0, 0, 0}); // CTS
    Drive({0, 0});       // each check waits for the read after the one it looks at
    EXPECT_EQ(monitor.StatusRead.load(), 1);
    EXPECT_EQ(monitor.LineStatus.load(), 0u);
    Drive({kModemDsrOn, kModemDsrOn | kModemRingOn, 0, 0});
    EXPECT_EQ(monitor.LineStatus.load(), 0u);
    // A press between two looks of the lamps is still seen.
    EXPECT_EQ(monitor.LinesSeenOn.exchange(0), kModemDsrOn | kModemRingOn);
    Drive({kModemCtsOn, kModemCtsOn});
    EXPECT_EQ(monitor.LineStatus.load(), kModemCtsOn);
    EXPECT_EQ(monitor.LinesSeenOn.load(), kModemCtsOn);
    ASSERT_TRUE(ReceiveCount(1));
    Stop();
    nkmsg::DispatchPending();
    EXPECT_EQ(window.received, (std::vector<ReceivedMessage>{Change(0, 1)}));
}

TEST_F(ComPoll, LinesChangingTogetherAreReportedLowerLineFirst) {
    Start({1, 1, 1, 1});
    lines->WaitUntilSeen();
    Drive({kModemRingOn | kModemDsrOn | kModemRlsdOn | kModemCtsOn, kModemDsrOn});
    ASSERT_TRUE(ReceiveCount(7));
    EXPECT_EQ(window.received,
              (std::vector<ReceivedMessage>{Change(0, 1), Change(1, 1), Change(2, 1), Change(3, 1),
                                            Change(0, 0), Change(1, 0), Change(3, 0)}));
}

TEST_F(ComPoll, LineHeldAtStartIsAPressAtTheFirstRead) {
    lines->Set(kModemCtsOn | kModemDsrOn);
    Start({1, 0, 1, 0});
    ASSERT_TRUE(ReceiveCount(2));
    EXPECT_EQ(window.received, (std::vector<ReceivedMessage>{Change(0, 1), Change(2, 1)}));
}

TEST_F(ComPoll, FourFailuresAreToleratedAndTheFifthLosesThePort) {
    Start({1, 0, 0, 0});
    lines->WaitUntilSeen();
    lines->FailNextReads(4);
    Drive({kModemCtsOn});
    ASSERT_TRUE(ReceiveCount(1));
    EXPECT_EQ(monitor.PortLost.load(), 0);

    const int readsBefore = lines->Unplug();
    ASSERT_TRUE(ReceiveCount(2));
    monitor.ThreadHandle.join(); // the thread ended by itself
    EXPECT_EQ(monitor.PortLost.load(), 1);
    EXPECT_EQ(monitor.NoModemLines.load(), 0);
    EXPECT_EQ(lines->Reads() - readsBefore, kComReadFailuresForLoss);
    EXPECT_EQ(window.received.back(), (ReceivedMessage{MsgComPortLost, 0, 0}));
    EXPECT_EQ(window.received.front(), Change(0, 1));
}

// A device that refuses the reads for want of modem lines gives up as a lost port does, marked
// so that nobody is told it was unplugged.
TEST_F(ComPoll, ReadsRefusedForWantOfModemLinesGiveUpMarkedAsSuch) {
    Start({1, 0, 0, 0});
    lines->WaitUntilSeen();
    const int readsBefore = lines->Reads();
    lines->RefuseReads();
    ASSERT_TRUE(ReceiveCount(1));
    monitor.ThreadHandle.join();
    EXPECT_EQ(monitor.PortLost.load(), 1);
    EXPECT_EQ(monitor.NoModemLines.load(), 1);
    EXPECT_EQ(lines->Reads() - readsBefore, kComReadFailuresForLoss);
    EXPECT_EQ(window.received, (std::vector<ReceivedMessage>{{MsgComPortLost, 0, 0}}));
}

// While the main window's queue is full, no change and no loss is dropped: each post is tried
// again until it is queued, and the changes keep their order.
TEST_F(ComPoll, RefusedPostsAreRetriedInOrder) {
    Start({1, 1, 0, 0});
    lines->WaitUntilSeen();
    poster.RefuseNext(3);
    Drive({kModemCtsOn | kModemRlsdOn, 0});
    ASSERT_TRUE(ReceiveCount(4));
    EXPECT_EQ(window.received, (std::vector<ReceivedMessage>{Change(0, 1), Change(1, 1),
                                                             Change(0, 0), Change(1, 0)}));
    poster.RefuseNext(2);
    lines->Unplug();
    ASSERT_TRUE(ReceiveCount(5));
    monitor.ThreadHandle.join();
    EXPECT_EQ(window.received.back(), (ReceivedMessage{MsgComPortLost, 0, 0}));
    EXPECT_EQ(poster.Refused(), 5);
}

} // namespace
} // namespace nkmidi
