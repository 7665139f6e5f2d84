#include "MidiTestHost.h"
#include "RaceWait.h"
#include "RefusingPoster.h"
#include "midi/MidiInput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace nkmidi {
namespace {

using test::PostedMessage;
using test::RefusingPoster;
using test::TestWindow;

MidiInHandle FakeHandle(std::uintptr_t value) {
    return reinterpret_cast<MidiInHandle>(value);
}

struct CallbackFixture : ::testing::Test {
    TestWindow window;
    MidiInput input{window, 3};
    CallbackFixture() { input.Handle = FakeHandle(0x1000); }

    std::vector<std::uint32_t> Drain() {
        std::vector<std::uint32_t> messages;
        MidiQueueEntry entry{};
        while (input.Queue.TryPop(entry)) {
            messages.push_back(entry.Message);
        }
        return messages;
    }
};

TEST_F(CallbackFixture, StoresChannelMessagesAndPostsOneNoticeUntilTheDrainBegins) {
    MidiInCallback(input.Handle, MimData, &input, 0x7F3C90, 12);
    // The top byte is cleared; data 2 is kept as the service gives it.
    MidiInCallback(input.Handle, MimData, &input, 0xAB0005C0, 13);
    EXPECT_EQ(window.Take(), (std::vector<PostedMessage>{{963, 3, 0}}));
    input.BeginDrain();
    EXPECT_EQ(Drain(), (std::vector<std::uint32_t>{0x7F3C90, 0x0005C0}));
    MidiInCallback(input.Handle, MimData, &input, 0x7F3D90, 14);
    EXPECT_EQ(window.Take(), (std::vector<PostedMessage>{{963, 3, 0}}));
}

TEST_F(CallbackFixture, IgnoresSystemMessagesOtherMessagesAndOtherHandles) {
    for (std::uint32_t status : {0xF0u, 0xF2u, 0xF8u, 0xFAu, 0xFEu, 0xFFu}) {
        MidiInCallback(input.Handle, MimData, &input, status, 0);
    }
    MidiInCallback(input.Handle, MimOpen, &input, 0x90, 0);
    MidiInCallback(input.Handle, 0x3C5 /* error */, &input, 0x90, 0);
    MidiInCallback(FakeHandle(0x2000), MimData, &input, 0x403C90, 0);
    MidiInCallback(FakeHandle(0x2000), MimClose, &input, 0, 0);
    EXPECT_TRUE(Drain().empty());
    EXPECT_TRUE(window.Take().empty());
}

TEST_F(CallbackFixture, SeventyMessagesKeepTheFirstSixtyThree) {
    for (std::uint32_t key = 0; key < 70; ++key) {
        MidiInCallback(input.Handle, MimData, &input, 0x400090 | (key << 8), key);
    }
    const auto messages = Drain();
    ASSERT_EQ(messages.size(), 63u);
    for (std::uint32_t key = 0; key < 63; ++key) {
        EXPECT_EQ(messages[key], 0x400090 | (key << 8));
    }
    // One notice for the whole burst; the first drop marks the input as overflowed so that
    // the main window tells the user.
    EXPECT_EQ(window.Take().size(), 1u);
    EXPECT_TRUE(input.Overflowed.load());
}

TEST_F(CallbackFixture, CloseNoticeIsReportedOnlyWhenTheProgramIsNotClosing) {
    MidiInCallback(input.Handle, MimClose, &input, 0, 0);
    EXPECT_EQ(window.Take(), (std::vector<PostedMessage>{{1046, 3, 0}}));
    input.Closing.exchange(1);
    MidiInCallback(input.Handle, MimClose, &input, 0, 0);
    EXPECT_TRUE(window.Take().empty());
}

// A close notice that finds the main window's queue full is tried again on the service's
// thread until it is queued, or until the program closes the input itself; on the main
// window's own thread (a service's open that finds its port gone) it cannot wait.
TEST_F(CallbackFixture, RefusedCloseNoticeIsRetriedOnTheServicesThread) {
    RefusingPoster refusing(window);
    MidiInput second{refusing, 4};
    second.Handle = FakeHandle(0x3000);
    refusing.RefuseNext(3);
    std::thread([&] { MidiInCallback(second.Handle, MimClose, &second, 0, 0); }).join();
    EXPECT_EQ(window.Take(), (std::vector<PostedMessage>{{1046, 4, 0}}));
    EXPECT_EQ(refusing.Refused(), 3);

    refusing.RefuseNext(1);
    MidiInCallback(second.Handle, MimClose, &second, 0, 0); // returns
    EXPECT_TRUE(window.Take().empty());

    refusing.RefuseNext(1 << 30);
    std::thread service([&] { MidiInCallback(second.Handle, MimClose, &second, 0, 0); });
    while (refusing.Refused() < 10) {
        std::this_thread::yield();
    }
    second.Closing.exchange(1); // the program's close ends the wait
    service.join();
    EXPECT_TRUE(window.Take().empty());
}

// The drain meets the producer: a message stored just after the drain began posts a notice of
// its own, and one stored just before it is taken by that drain. The producer sends short
// bursts and waits for each to be drained, so a message left in the queue without a notice
// on its way would hold the test up; at most one notice waits at a time.
TEST(MidiDrainNotice, NoMessageIsLeftWithoutANoticeWhileProducerAndDrainRace) {
    class CountingWindow final : public MessagePoster {
    public:
        std::atomic<int> notices{0};
        bool Post(unsigned, std::uintptr_t, std::intptr_t) noexcept override {
            notices.fetch_add(1);
            return true;
        }
    } window;
    MidiInput input{window, 0};
    input.Handle = FakeHandle(0x1000);
    constexpr std::uint32_t Bursts = 20000;
    std::atomic<std::uint32_t> drained{0};
    test::RaceWait wait([&] { return drained.load(); });

    std::uint32_t total = 0;
    for (std::uint32_t burst = 0; burst < Bursts; ++burst) {
        total += burst % 3 + 1;
    }
    std::thread producer([&] {
        std::uint32_t sent = 0;
        for (std::uint32_t burst = 0; burst < Bursts && !wait.Stuck(); ++burst) {
            for (std::uint32_t i = 0; i <= burst % 3; ++i, ++sent) {
                MidiInCallback(input.Handle, MimData, &input, 0x90 | ((sent & 0x7F) << 8), sent);
            }
            wait.Until([&] { return drained.load() == sent; });
        }
    });
    int handled = 0;
    bool inOrder = true;
    bool oneNoticeAtATime = true;
    while (drained.load() < total && !wait.Stuck()) {
        wait.Until([&] { return window.notices.load() != handled || drained.load() == total; });
        if (window.notices.load() == handled) {
            continue;
        }
        oneNoticeAtATime = oneNoticeAtATime && window.notices.load() == handled + 1;
        ++handled;
        input.BeginDrain();
        MidiQueueEntry entry{};
        while (input.Queue.TryPop(entry)) {
            inOrder = inOrder && entry.Time == drained.load();
            drained.fetch_add(1);
        }
    }
    producer.join();
    EXPECT_EQ(drained.load(), total) << "messages were left without a notice";
    EXPECT_TRUE(inOrder);
    EXPECT_TRUE(oneNoticeAtATime);
}

} // namespace
} // namespace nkmidi
