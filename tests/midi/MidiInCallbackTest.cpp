#include "MidiTestHost.h"
#include "midi/MidiInput.h"

#include <gtest/gtest.h>

namespace nkmidi {
namespace {

using test::PostedMessage;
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

TEST_F(CallbackFixture, StoresChannelMessagesAndPostsOncePerEntry) {
    MidiInCallback(input.Handle, MimData, &input, 0x7F3C90, 12);
    // The top byte is cleared; data 2 is kept as the service gives it.
    MidiInCallback(input.Handle, MimData, &input, 0xAB0005C0, 13);
    EXPECT_EQ(Drain(), (std::vector<std::uint32_t>{0x7F3C90, 0x0005C0}));
    EXPECT_EQ(window.Take(), (std::vector<PostedMessage>{{963, 3, 0}, {963, 3, 0}}));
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
    // One notice per stored message, and one more for the first drop only, which marks the
    // input as overflowed so that the main window tells the user.
    EXPECT_EQ(window.Take().size(), 64u);
    EXPECT_TRUE(input.Overflowed.load());
}

TEST_F(CallbackFixture, CloseNoticeIsReportedOnlyWhenTheProgramIsNotClosing) {
    MidiInCallback(input.Handle, MimClose, &input, 0, 0);
    EXPECT_EQ(window.Take(), (std::vector<PostedMessage>{{1046, 3, 0}}));
    input.Closing.exchange(1);
    MidiInCallback(input.Handle, MimClose, &input, 0, 0);
    EXPECT_TRUE(window.Take().empty());
}

} // namespace
} // namespace nkmidi
