// CEtherNetwork on a recording platform: the order of the opening steps, the clean-up of a
// failed step, the destruction, the poll timer and the reading of datagrams in batches.
#include "CEtherNetwork.h"
#include "FakeEndpointPlatform.h"

#include <gtest/gtest.h>

namespace nkcom {
namespace {

using testing::FakeEndpointPlatform;
using Calls = std::vector<std::string>;

std::string Framed(const char* text) {
    FramedMessage framed;
    FrameMessage(text, framed);
    return std::string(reinterpret_cast<const char*>(framed.data()), framed.size());
}

const NkWindowHandle Window = reinterpret_cast<NkWindowHandle>(std::uintptr_t{0x1234});

TEST(EtherNetwork, OpensTheSocketInOrderAndStartsThePollTimer) {
    FakeEndpointPlatform platform;
    CEtherNetwork endpoint(platform);
    EXPECT_EQ(CEtherNetwork::LiveEndpoint(), &endpoint);
    ASSERT_EQ(endpoint.OpenEndpoint(Window, 1027, nullptr, 9871), 0);
    EXPECT_EQ(platform.calls,
              (Calls{"create", "notifications", "SO_BROADCAST=1", "SO_REUSEADDR=1",
                     "SO_RCVBUF=65536", "SO_SNDBUF=65536", "bind 9871", "timer 5000"}));
    // A null address becomes the empty text, kept for every datagram.
    platform.calls.clear();
    endpoint.SendText("x");
    EXPECT_EQ(platform.calls, Calls{"send :9871"});
}

TEST(EtherNetwork, FailedStepClosesTheSocketAndGivesItsErrorCode) {
    const struct {
        const char* failingCall;
        Calls expected;
    } cases[] = {
        {"create", {"create"}},
        {"SO_REUSEADDR=1",
         {"create", "notifications", "SO_BROADCAST=1", "SO_REUSEADDR=1", "close"}},
        {"bind 9871",
         {"create", "notifications", "SO_BROADCAST=1", "SO_REUSEADDR=1", "SO_RCVBUF=65536",
          "SO_SNDBUF=65536", "bind 9871", "close"}},
    };
    for (const auto& c : cases) {
        FakeEndpointPlatform platform;
        platform.failingCall = c.failingCall;
        {
            CEtherNetwork endpoint(platform);
            EXPECT_EQ(endpoint.OpenEndpoint(Window, 1027, "127.255.255.255", 9871), 98);
        }
        EXPECT_EQ(platform.calls, c.expected) << c.failingCall; // no second close, no timer
    }
}

TEST(EtherNetwork, DestructionStopsTheTimerClosesTheSocketAndClearsTheLiveEndpoint) {
    FakeEndpointPlatform platform;
    {
        CEtherNetwork endpoint(platform);
        ASSERT_EQ(endpoint.OpenEndpoint(Window, 1027, "127.255.255.255", 9871), 0);
        platform.calls.clear();
    }
    EXPECT_EQ(platform.calls, (Calls{"kill timer 77", "close"}));
    EXPECT_EQ(CEtherNetwork::LiveEndpoint(), nullptr);
}

TEST(EtherNetwork, PollTimerReadsADatagramWhoseNotificationWasLost) {
    FakeEndpointPlatform platform;
    CEtherNetwork endpoint(platform);
    ASSERT_EQ(endpoint.OpenEndpoint(Window, 1027, "127.255.255.255", 9871), 0);
    platform.Arrive(Framed("first"));
    platform.Arrive(Framed("second"), /*notificationLost=*/true);
    platform.DispatchNotification();
    EXPECT_EQ(platform.delivered, Calls{"1027:first"});
    // The receive found the second datagram waiting, which posted its notification after all;
    // a second loss leaves it to the poll timer.
    platform.notificationPending = false;
    platform.DispatchNotification();
    EXPECT_EQ(platform.delivered.size(), 1u);

    platform.calls.clear();
    ASSERT_NE(platform.timerProc, nullptr);
    platform.timerProc();
    EXPECT_EQ(platform.calls, Calls{"peek 1"});
    EXPECT_EQ(platform.queued.size(), 1u); // the peek leaves the datagram in the socket
    platform.DispatchNotification();
    EXPECT_EQ(platform.delivered, (Calls{"1027:first", "1027:second"}));
}

// On Linux a notification takes every datagram that waits, in batches.
class LinuxReads : public ::testing::Test {
protected:
    void SetUp() override {
        platform.readsLikeLinux = true;
        ASSERT_EQ(endpoint.OpenEndpoint(Window, 1027, "127.255.255.255", 9871), 0);
        platform.calls.clear();
    }
    FakeEndpointPlatform platform;
    CEtherNetwork endpoint{platform};
};

TEST_F(LinuxReads, BurstOfDatagramsIsTakenAtOnceAndDeliveredInOrderWithNothingLost) {
    const std::string split = Framed("split");
    Calls expected;
    // Six rounds of six datagrams: more than two batches.
    for (int round = 0; round < 6; ++round) {
        const std::string valid = "valid " + std::to_string(round);
        platform.Arrive(Framed(valid.c_str()));
        platform.Arrive(split.substr(0, 3));
        platform.Arrive(split.substr(3));
        platform.Arrive("corrupt" + std::string(1, '\xA0')); // a wrong checksum byte
        platform.Arrive(std::string(MaxReadBytes + 1, 'x')); // too long for a read
        platform.Arrive(Framed("zero") + std::string(1, '\0') + "lost");
        expected.insert(expected.end(), {"1027:" + valid, "1027:split", "1027:zero"});
    }
    platform.DispatchNotification();
    EXPECT_EQ(platform.delivered, expected);
    EXPECT_EQ(platform.calls, (Calls{"receive batch", "receive batch", "receive batch"}));
    EXPECT_TRUE(platform.queued.empty());
}

TEST_F(LinuxReads, SocketIsReadAgainOnlyAfterAFullBatch) {
    const struct {
        std::size_t datagrams;
        std::size_t reads;
    } cases[] = {{1, 1}, {15, 1}, {16, 2}, {17, 2}, {32, 3}};
    for (const auto& c : cases) {
        platform.calls.clear();
        platform.delivered.clear();
        for (std::size_t index = 0; index < c.datagrams; ++index) {
            platform.Arrive(Framed(std::to_string(index).c_str()));
        }
        platform.DispatchNotification();
        EXPECT_EQ(platform.delivered.size(), c.datagrams) << c.datagrams;
        EXPECT_EQ(platform.calls, Calls(c.reads, "receive batch")) << c.datagrams;
    }
}

TEST_F(LinuxReads, DeliveryThatRunsANestedLoopGoesOnWithTheDatagramsReadBeforeIt) {
    for (const char* text : {"a", "b", "c"}) {
        platform.Arrive(Framed(text));
    }
    // The program's handler of "a" runs a message loop, during which "d" arrives: "b" and "c"
    // were read already and come first.
    platform.onDelivery = [this](const std::string& text) {
        if (text == "a") {
            platform.Arrive(Framed("d"));
            platform.DispatchNotification();
        }
    };
    platform.DispatchNotification();
    platform.DispatchNotification();
    EXPECT_EQ(platform.delivered, (Calls{"1027:a", "1027:b", "1027:c", "1027:d"}));
}

TEST(EtherNetwork, PollTimerWithoutALiveEndpointDoesNothing) {
    FakeEndpointPlatform platform;
    ThreadTimerProc proc = nullptr;
    {
        CEtherNetwork endpoint(platform);
        ASSERT_EQ(endpoint.OpenEndpoint(Window, 1027, "127.255.255.255", 9871), 0);
        proc = platform.timerProc;
    }
    platform.calls.clear();
    proc(); // a timer message that was already queued when the endpoint went away
    EXPECT_TRUE(platform.calls.empty());
}

} // namespace
} // namespace nkcom
