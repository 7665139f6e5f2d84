// The receive buffers per sender: each sender's byte stream is cut into messages as a single
// buffer cuts it, whatever other senders send in between, and the number of buffers is bounded.
#include "DatagramFraming.h"
#include "WireFakes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nkcom {
namespace {

using testing::Framed;
using testing::QueuedDatagrams;
using testing::RecordedDelivery;
using Texts = std::vector<std::string>;

SenderAddress Sender(unsigned number) {
    return {0x0100007F, static_cast<std::uint16_t>(1000 + number)};
}

// One endpoint's receiving: each datagram arrives from its sender with its own notification.
struct Endpoint {
    SenderBuffers buffers;
    QueuedDatagrams socket;
    RecordedDelivery delivered;

    void Receive(unsigned sender, const std::string& datagram) {
        socket.Push(datagram);
        ReceiveMessages(buffers, Sender(sender), socket, delivered);
    }
};

struct Arrival {
    unsigned sender;
    std::string datagram;
};

TEST(SenderBuffers, EachSendersBytesAreCutAsIfItWereAlone) {
    const std::string abc = Framed("abc");
    const struct {
        const char* name;
        std::vector<Arrival> arrivals;
        Texts delivered;
    } cases[] = {
        {"stray bytes of another sender", {{1, "zz"}, {2, abc}, {1, Framed("x")}}, {"abc"}},
        {"stray bytes spoil their own sender's next message", {{1, "zz"}, {1, abc}}, {}},
        {"split messages of two senders interleaved",
         {{1, "ab"}, {2, "on"}, {1, "c\xA6"}, {2, "e\xC2"}},
         {"abc", "one"}},
        {"a message split around another sender's whole message",
         {{1, "ab"}, {2, Framed("other")}, {1, "c\xA6"}},
         {"other", "abc"}},
    };
    for (const auto& c : cases) {
        Endpoint endpoint;
        for (const auto& arrival : c.arrivals) {
            endpoint.Receive(arrival.sender, arrival.datagram);
        }
        EXPECT_EQ(endpoint.delivered.texts, c.delivered) << c.name;
    }
}

TEST(SenderBuffers, SendersThatLeaveNothingShareOneBuffer) {
    Endpoint endpoint;
    for (unsigned sender = 0; sender < 200; ++sender) {
        endpoint.Receive(sender, Framed("m"));
    }
    EXPECT_EQ(endpoint.delivered.texts.size(), 200u);
    EXPECT_EQ(endpoint.buffers.Count(), 1u);
}

TEST(SenderBuffers, BeyondTheBoundTheSenderIdleLongestLosesItsBytes) {
    Endpoint endpoint;
    for (unsigned sender = 0; sender < MaxSenderBuffers; ++sender) {
        endpoint.Receive(sender, "ab");
    }
    endpoint.Receive(0, "ab"); // sender 0 is busy again; sender 1 is now idle longest
    endpoint.Receive(MaxSenderBuffers, "zz");
    EXPECT_EQ(endpoint.buffers.Count(), MaxSenderBuffers);
    EXPECT_EQ(endpoint.buffers.BytesOf(Sender(1)), 0u);
    EXPECT_EQ(endpoint.buffers.BytesOf(Sender(0)), 4u);
    EXPECT_EQ(endpoint.buffers.BytesOf(Sender(MaxSenderBuffers)), 2u);
    endpoint.Receive(2, "c\xA6");
    endpoint.Receive(1, "c\xA6"); // its "ab" is gone: "c" alone fails the test
    EXPECT_EQ(endpoint.delivered.texts, Texts{"abc"});
}

TEST(SenderBuffers, ABufferInUseIsNeverTakenForAnotherSender) {
    SenderBuffers buffers;
    SenderBuffers::Entry& held = buffers.Acquire(Sender(0));
    held.Buffer.AppendDatagram(reinterpret_cast<const std::uint8_t*>("ab"), 2);
    for (unsigned sender = 1; sender <= MaxSenderBuffers; ++sender) {
        SenderBuffers::Entry& entry = buffers.Acquire(Sender(sender));
        entry.Buffer.AppendDatagram(reinterpret_cast<const std::uint8_t*>("zz"), 2);
        buffers.Release(entry);
    }
    EXPECT_EQ(&buffers.Acquire(Sender(0)), &held);
    EXPECT_EQ(held.Buffer.size(), 2u);
    EXPECT_EQ(buffers.Count(), MaxSenderBuffers);
}

} // namespace
} // namespace nkcom
