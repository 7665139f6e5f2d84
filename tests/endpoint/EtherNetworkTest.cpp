// CEtherNetwork on a recording platform: the order of the opening steps, the clean-up of a
// failed step, the destruction and the poll timer.
#include "EtherNetwork.h"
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
