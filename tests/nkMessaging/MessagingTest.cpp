#include "Messaging.h"

#include "DispatchUntil.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using nkmidi::test::DispatchUntil;
using nkmsg::LParam;
using nkmsg::LResult;
using nkmsg::WParam;

constexpr unsigned TestMessage = 0x8000;
// Every timer that the tests below wait for is due within a second: one that has not fired
// three seconds after it was set never will.
constexpr std::chrono::milliseconds kTimersDue = std::chrono::seconds(3);
constexpr unsigned QuitMessage = 0x8001;

// Records what reaches its target; QuitMessage ends the loop.
class Recorder final : public nkmsg::MessageHandler {
public:
    struct Entry {
        unsigned message;
        WParam wParam;
        LParam lParam;
    };
    std::vector<Entry> entries;
    std::function<void(const Entry&)> onMessage;

    LResult HandleMessage(NkWindow*, unsigned message, WParam wParam, LParam lParam) override {
        if (message == QuitMessage) {
            nkmsg::Quit(static_cast<int>(wParam));
            return 0;
        }
        entries.push_back({message, wParam, lParam});
        if (onMessage) {
            onMessage(entries.back());
        }
        return static_cast<LResult>(wParam) * 2;
    }
};

class Messaging : public ::testing::Test {
protected:
    void SetUp() override { target = nkmsg::CreateTarget(recorder); }
    void TearDown() override { nkmsg::DestroyTarget(target); }

    std::vector<unsigned> TimerIds() const {
        std::vector<unsigned> ids;
        for (const auto& entry : recorder.entries) {
            if (entry.message == nkmsg::TimerMessage) {
                ids.push_back(static_cast<unsigned>(entry.wParam));
            }
        }
        return ids;
    }

    Recorder recorder;
    NkWindow* target = nullptr;
};

TEST_F(Messaging, PostsFromManyThreadsArriveCompleteAndInOrderPerThread) {
    constexpr unsigned Threads = 4;
    constexpr unsigned PostsPerThread = 20000;
    std::vector<std::thread> posters;
    for (unsigned thread = 0; thread < Threads; ++thread) {
        posters.emplace_back([this, thread] {
            for (unsigned i = 0; i < PostsPerThread; ++i) {
                // A full queue refuses the post at once; the poster decides to try again.
                while (!nkmsg::PostMessage(target, TestMessage, thread, i)) {
                    std::this_thread::yield();
                }
            }
        });
    }
    std::vector<LParam> next(Threads, 0);
    unsigned received = 0;
    bool ordered = true;
    recorder.onMessage = [&](const Recorder::Entry& entry) {
        ordered = ordered && entry.lParam == next[entry.wParam]++;
        if (++received == Threads * PostsPerThread) {
            nkmsg::Quit(0);
        }
        recorder.entries.clear();
    };
    nkmsg::Run();
    for (auto& poster : posters) {
        poster.join();
    }
    EXPECT_TRUE(ordered);
    EXPECT_EQ(received, Threads * PostsPerThread);
}

TEST_F(Messaging, PostFailsWhenTheQueueIsFullAndForATargetThatIsGone) {
    for (unsigned i = 0; i < nkmsg::PostQueueCapacity; ++i) {
        ASSERT_TRUE(nkmsg::PostMessage(target, TestMessage, 0, i));
    }
    EXPECT_FALSE(nkmsg::PostMessage(target, TestMessage, 0, 0));
    nkmsg::PostMessage(target, QuitMessage, 0, 0); // refused as well: the queue is still full
    nkmsg::DispatchPending();
    EXPECT_EQ(recorder.entries.size(), nkmsg::PostQueueCapacity);

    Recorder other;
    NkWindow* gone = nkmsg::CreateTarget(other);
    ASSERT_TRUE(nkmsg::PostMessage(gone, TestMessage, 0, 0));
    ASSERT_TRUE(nkmsg::DestroyTarget(gone));
    EXPECT_FALSE(nkmsg::IsTarget(gone));
    EXPECT_FALSE(nkmsg::PostMessage(gone, TestMessage, 0, 0));
    // The message posted before the target was destroyed is dropped; a new target that takes
    // the same slot does not receive it either.
    Recorder successor;
    NkWindow* reused = nkmsg::CreateTarget(successor);
    nkmsg::DispatchPending();
    EXPECT_TRUE(other.entries.empty());
    EXPECT_TRUE(successor.entries.empty());
    EXPECT_NE(reused, gone);
    nkmsg::DestroyTarget(reused);
}

// A posted text is the poster's copy: it keeps its place among the posts and lives while the
// handler runs; a text that is dropped or refused is freed (the sanitizer builds check it).
TEST_F(Messaging, PostedTextIsACopyThatKeepsItsOrder) {
    std::vector<std::string> seen;
    recorder.onMessage = [&](const Recorder::Entry& entry) {
        seen.push_back(
            entry.wParam == 2 ? "post" : std::string(reinterpret_cast<const char*>(entry.lParam)));
    };
    std::string text = "first";
    ASSERT_TRUE(nkmsg::PostTextMessage(target, TestMessage, 1, text.c_str()));
    text = "changed";
    ASSERT_TRUE(nkmsg::PostMessage(target, TestMessage, 2, 0));
    ASSERT_TRUE(nkmsg::PostTextMessage(target, TestMessage, 3, "third"));
    nkmsg::DispatchPending();
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "post", "third"}));

    Recorder other;
    NkWindow* gone = nkmsg::CreateTarget(other);
    ASSERT_TRUE(nkmsg::PostTextMessage(gone, TestMessage, 1, "dropped"));
    nkmsg::DestroyTarget(gone);
    nkmsg::DispatchPending();
    EXPECT_TRUE(other.entries.empty());
    EXPECT_FALSE(nkmsg::PostTextMessage(gone, TestMessage, 1, "to nobody"));

    for (unsigned i = 0; i < nkmsg::PostQueueCapacity; ++i) {
        ASSERT_TRUE(nkmsg::PostMessage(target, TestMessage, 2, 0));
    }
    EXPECT_FALSE(nkmsg::PostTextMessage(target, TestMessage, 1, "refused"));
    nkmsg::DispatchPending();
}

TEST_F(Messaging, SendIsASynchronousCallOnTheOwningThreadOnly) {
    LResult result = 0;
    ASSERT_TRUE(nkmsg::SendMessage(target, TestMessage, 21, 0, &result));
    EXPECT_EQ(result, 42);
    ASSERT_EQ(recorder.entries.size(), 1u);

    bool sentFromOtherThread = true;
    std::thread([&] {
        sentFromOtherThread = nkmsg::SendMessage(target, TestMessage, 1, 0);
    }).join();
    EXPECT_FALSE(sentFromOtherThread);
    EXPECT_EQ(recorder.entries.size(), 1u);
}

TEST_F(Messaging, SettingAPendingTimerRestartsIt) {
    // Timer 1 would come first, but is set again for a minute before it expires; timer 2 ends
    // the run. Only their order is checked, and a minute apart no stall of the test swaps them.
    ASSERT_TRUE(nkmsg::SetTimer(target, 1, 20, nkmsg::TimerMode::OneShot));
    ASSERT_TRUE(nkmsg::SetTimer(target, 1, 60000, nkmsg::TimerMode::OneShot));
    ASSERT_TRUE(nkmsg::SetTimer(target, 2, 100, nkmsg::TimerMode::OneShot));
    recorder.onMessage = [](const Recorder::Entry& entry) {
        if (entry.message == nkmsg::TimerMessage && entry.wParam == 2) {
            nkmsg::Quit(0);
        }
    };
    nkmsg::Run();
    EXPECT_EQ(TimerIds(), std::vector<unsigned>{2});
    EXPECT_TRUE(nkmsg::KillTimer(target, 1)); // still pending, once
    EXPECT_FALSE(nkmsg::KillTimer(target, 1));
}

TEST_F(Messaging, OneShotTimerFiresOnceRepeatingTimerUntilKilled) {
    ASSERT_TRUE(nkmsg::SetTimer(target, 1, 1, nkmsg::TimerMode::OneShot));
    ASSERT_TRUE(nkmsg::SetTimer(target, 2, 5));
    unsigned repeats = 0;
    recorder.onMessage = [&](const Recorder::Entry& entry) {
        if (entry.message == nkmsg::TimerMessage && entry.wParam == 2 && ++repeats == 3) {
            nkmsg::KillTimer(target, 2);
            nkmsg::PostMessage(target, QuitMessage, 0, 0);
        }
    };
    nkmsg::Run();
    EXPECT_EQ(TimerIds(), (std::vector<unsigned>{1, 2, 2, 2}));
    EXPECT_FALSE(nkmsg::KillTimer(target, 1)); // the one-shot timer is gone
}

// The system timer under the loop is armed only for the earliest deadline and is not re-armed
// when a deadline moves later. These cases check that every timer still fires when due: a
// system timer left armed for a later moment would hang the dispatch below, one left armed for
// a moment that no longer counts must lead to the real earliest deadline. Only the order of
// expiries is checked, never their time.
TEST_F(Messaging, RestartToAnEarlierDeadlineFiresAtTheEarlierOne) {
    ASSERT_TRUE(nkmsg::SetTimer(target, 1, 60000, nkmsg::TimerMode::OneShot));
    ASSERT_TRUE(nkmsg::SetTimer(target, 1, 20, nkmsg::TimerMode::OneShot));
    ASSERT_TRUE(DispatchUntil([&] { return !TimerIds().empty(); }, kTimersDue));
    EXPECT_EQ(TimerIds(), std::vector<unsigned>{1});
    EXPECT_FALSE(nkmsg::NextTimerDeadline().has_value());
}

TEST_F(Messaging, RestartToALaterDeadlineFiresOnceAtTheLaterOne) {
    // The system timer stays armed for timer 1's first deadline; that wake-up finds nothing due
    // and must lead on to timer 2, then to timer 1's new deadline.
    ASSERT_TRUE(nkmsg::SetTimer(target, 1, 20, nkmsg::TimerMode::OneShot));
    ASSERT_TRUE(nkmsg::SetTimer(target, 1, 500, nkmsg::TimerMode::OneShot));
    ASSERT_TRUE(nkmsg::SetTimer(target, 2, 60, nkmsg::TimerMode::OneShot));
    ASSERT_TRUE(DispatchUntil([&] { return TimerIds().size() == 2; }, kTimersDue));
    EXPECT_EQ(TimerIds(), (std::vector<unsigned>{2, 1}));
}

TEST_F(Messaging, ManyTimersWithInterleavedRestartsFireByTheirLastDeadlines) {
    constexpr unsigned Kill = 0;
    struct Step {
        unsigned id;
        unsigned milliseconds; // Kill: kill the timer
    };
    // First every timer far away, then restarts earlier and later and kills in a mixed order;
    // the last step of each timer decides. Those last steps come with growing durations, so
    // the order of expiries does not depend on how fast the test runs.
    const Step steps[] = {
        {1, 60000}, {2, 59000}, {3, 58000}, {4, 57000}, {5, 56000}, {6, 55000}, {7, 54000},
        {8, 53000}, {3, 5},     {1, 400},   {5, 30},    {3, 800},   {2, 10},    {6, Kill},
        {4, 70},    {1, 20},    {7, 5000},  {5, Kill},  {8, 1},     {6, 15},    {4, 100},
        {1, 200},   {8, 300},   {3, 400},   {2, 500},   {7, Kill},  {6, Kill},  {5, 600},
    };
    for (const Step& step : steps) {
        if (step.milliseconds == Kill) {
            nkmsg::KillTimer(target, step.id);
        } else {
            ASSERT_TRUE(
                nkmsg::SetTimer(target, step.id, step.milliseconds, nkmsg::TimerMode::OneShot));
        }
    }
    const std::vector<unsigned> expected = {4, 1, 8, 3, 2, 5};
    ASSERT_TRUE(DispatchUntil([&] { return TimerIds().size() >= expected.size(); }, kTimersDue));
    EXPECT_EQ(TimerIds(), expected);
    EXPECT_FALSE(nkmsg::KillTimer(target, 6));
    EXPECT_FALSE(nkmsg::KillTimer(target, 7));
}

TEST_F(Messaging, TimerKilledWhileTheSystemTimerIsArmedForItDoesNotHoldUpTheOthers) {
    // Timer 1, and then a target with its timer, are the earliest when they go away.
    ASSERT_TRUE(nkmsg::SetTimer(target, 1, 20, nkmsg::TimerMode::OneShot));
    ASSERT_TRUE(nkmsg::SetTimer(target, 2, 150, nkmsg::TimerMode::OneShot));
    Recorder other;
    NkWindow* doomed = nkmsg::CreateTarget(other);
    ASSERT_TRUE(nkmsg::SetTimer(doomed, 3, 10, nkmsg::TimerMode::OneShot));
    ASSERT_TRUE(nkmsg::KillTimer(target, 1));
    ASSERT_TRUE(nkmsg::DestroyTarget(doomed));
    ASSERT_TRUE(DispatchUntil([&] { return !TimerIds().empty(); }, kTimersDue));
    EXPECT_EQ(TimerIds(), std::vector<unsigned>{2});
    EXPECT_TRUE(other.entries.empty());
}

TEST_F(Messaging, TimersFireInALoopNestedInATimerHandlerThatKilledItsOwnTimer) {
    // As a dialog opened from a timer would: the handler of timer 1 kills its timer and runs a
    // loop of its own until timer 2 has fired in it.
    for (const nkmsg::TimerMode mode : {nkmsg::TimerMode::OneShot, nkmsg::TimerMode::Repeating}) {
        recorder.entries.clear();
        bool firedInside = false;
        recorder.onMessage = [&](const Recorder::Entry& entry) {
            if (entry.message == nkmsg::TimerMessage && entry.wParam == 1) {
                nkmsg::KillTimer(target, 1);
                firedInside = DispatchUntil([&] { return TimerIds().size() == 2; }, kTimersDue);
            }
        };
        ASSERT_TRUE(nkmsg::SetTimer(target, 1, 1, mode));
        ASSERT_TRUE(nkmsg::SetTimer(target, 2, 50, nkmsg::TimerMode::OneShot));
        ASSERT_TRUE(DispatchUntil([&] { return !TimerIds().empty(); }, kTimersDue));
        ASSERT_TRUE(firedInside) << (mode == nkmsg::TimerMode::OneShot ? "one-shot" : "repeating");
        EXPECT_EQ(TimerIds(), (std::vector<unsigned>{1, 2}));
    }
}

TEST_F(Messaging, ThreadTimerCallsItsProcAndIsRestartedByItsId) {
    struct Count {
        int calls = 0;
    } count;
    const auto proc = [](nkmsg::TimerId id, void* context) {
        ++static_cast<Count*>(context)->calls;
        nkmsg::KillThreadTimer(id);
        nkmsg::Quit(0);
    };
    const nkmsg::TimerId id = nkmsg::SetThreadTimer(0, 5000, proc, &count);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(nkmsg::SetThreadTimer(id, 1, proc, &count), id);
    nkmsg::Run();
    EXPECT_EQ(count.calls, 1);
    EXPECT_FALSE(nkmsg::KillThreadTimer(id));
}

class PipeReader final : public nkmsg::SocketHandler {
public:
    void OnSocketReady(int descriptor, unsigned events) override {
        char byte;
        if ((events & nkmsg::SocketReadable) && read(descriptor, &byte, 1) == 1) {
            bytes += byte;
        }
        nkmsg::Quit(0);
    }
    std::string bytes;
};

TEST_F(Messaging, WatchedDescriptorIsReportedWhileDataWaits) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    PipeReader reader;
    ASSERT_TRUE(nkmsg::WatchSocket(ends[0], nkmsg::SocketReadable, reader));
    ASSERT_EQ(write(ends[1], "ab", 2), 2);
    nkmsg::Run();
    nkmsg::Run(); // the second byte is reported again: readiness is level-triggered
    EXPECT_EQ(reader.bytes, "ab");
    nkmsg::UnwatchSocket(ends[0]);
    ASSERT_EQ(write(ends[1], "c", 1), 1);
    nkmsg::DispatchPending();
    EXPECT_EQ(reader.bytes, "ab");
    close(ends[0]);
    close(ends[1]);
}

TEST_F(Messaging, AnotherLoopCanWaitOnTheDescriptorAndDispatch) {
    const int descriptor = nkmsg::LoopDescriptor();
    pollfd waiting{descriptor, POLLIN, 0};
    EXPECT_EQ(poll(&waiting, 1, 0), 0);

    std::thread([this] { nkmsg::PostMessage(target, TestMessage, 5, 0); }).join();
    ASSERT_EQ(poll(&waiting, 1, 10000), 1);
    nkmsg::DispatchPending();
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(poll(&waiting, 1, 0), 0); // quiet again: the other loop does not spin

    ASSERT_TRUE(nkmsg::SetTimer(target, 9, 1, nkmsg::TimerMode::OneShot));
    ASSERT_TRUE(nkmsg::NextTimerDeadline().has_value());
    // A due timer wakes the descriptor too. The system timer may still be armed for a timer
    // that an earlier test killed: that wake-up finds nothing due and leads on to timer 9.
    for (int wakeUp = 0; wakeUp < 3 && TimerIds().empty(); ++wakeUp) {
        ASSERT_EQ(poll(&waiting, 1, 3000), 1);
        nkmsg::DispatchPending();
    }
    EXPECT_EQ(TimerIds(), std::vector<unsigned>{9});
    EXPECT_FALSE(nkmsg::NextTimerDeadline().has_value());
}

TEST_F(Messaging, WhatAPostedMessageMakesReadyIsDispatchedInTheSameWakeUp) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    struct : nkmsg::SocketHandler {
        void OnSocketReady(int descriptor, unsigned) override {
            char byte;
            if (read(descriptor, &byte, 1) == 1) {
                bytes += byte;
            }
        }
        std::string bytes;
    } reader;
    ASSERT_TRUE(nkmsg::WatchSocket(ends[0], nkmsg::SocketReadable, reader));
    recorder.onMessage = [&](const Recorder::Entry&) { ASSERT_EQ(write(ends[1], "x", 1), 1); };
    ASSERT_TRUE(nkmsg::PostMessage(target, TestMessage, 0, 0));
    nkmsg::DispatchPending();
    EXPECT_EQ(reader.bytes, "x");
    nkmsg::UnwatchSocket(ends[0]);
    close(ends[0]);
    close(ends[1]);
}

class CapturedBoxes final : public nkmsg::MessageBoxService {
public:
    void ShowMessageBox(const char* text) override { texts.emplace_back(text); }
    std::vector<std::string> texts;
};

TEST(MessageBoxes, InstalledServiceReceivesTheText) {
    CapturedBoxes boxes;
    nkmsg::SetMessageBoxService(&boxes);
    nkmsg::ShowMessageBox("Error opening UDP socket\n#98");
    nkmsg::SetMessageBoxService(nullptr);
    EXPECT_EQ(boxes.texts, std::vector<std::string>{"Error opening UDP socket\n#98"});
}

} // namespace
