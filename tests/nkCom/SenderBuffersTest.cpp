// The receive buffers per sender: each sender's byte stream is cut into messages as a single
// buffer cuts it, whatever other senders send in between, and the number of buffers is bounded.
#include "DatagramFraming.h"
#include "WireFakes.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// "@@" adds up to a multiple of 128, so the tail "c" and the checksum byte of "@@c" pass the
// checksum test on their own: a tail delivered without its start would read as "c".
const std::string kTailThatPassesAlone = "c\xE3";

// The first part of a message from sender 0, then stray bytes from the next senders up to the
// one that takes sender 0's buffer, the one idle longest.
std::vector<Arrival> FirstPartThenEvicted(unsigned others = MaxSenderBuffers) {
    std::vector<Arrival> arrivals{{0, "@@"}};
    for (unsigned sender = 1; sender <= others; ++sender) {
        arrivals.push_back({sender, "zz"});
    }
    return arrivals;
}

std::vector<Arrival> Then(std::vector<Arrival> arrivals, const std::vector<Arrival>& more) {
    arrivals.insert(arrivals.end(), more.begin(), more.end());
    return arrivals;
}

// A sender whose bytes were dropped for want of buffers loses the rest of that message too,
// up to its checksum byte; the message after it is delivered as usual.
TEST(SenderBuffers, TheTailOfAMessageWhoseStartWasDroppedIsDroppedToo) {
    ASSERT_TRUE(IsChecksumValid(reinterpret_cast<const std::uint8_t*>("@@c\xE3"), 4));
    ASSERT_TRUE(IsChecksumValid(reinterpret_cast<const std::uint8_t*>("c\xE3"), 2));
    const std::string next = Framed("next");
    const struct {
        const char* name;
        std::vector<Arrival> arrivals;
        Texts delivered;
        bool senderZeroAwaitsAStart = false;
    } cases[] = {
        {"the buffer is kept: the whole message",
         {{0, "@@"}, {1, "zz"}, {0, kTailThatPassesAlone}},
         {"@@c"}},
        {"the tail alone", Then(FirstPartThenEvicted(), {{0, kTailThatPassesAlone}}), {}},
        {"the tail, then the next message",
         Then(FirstPartThenEvicted(), {{0, kTailThatPassesAlone}, {0, next}}),
         {"next"}},
        {"the tail and the next message in one datagram",
         Then(FirstPartThenEvicted(), {{0, kTailThatPassesAlone + next}}),
         {"next"}},
        {"a tail in two datagrams",
         Then(FirstPartThenEvicted(), {{0, "cc"}, {0, "c\xE3"}, {0, next}}),
         {"next"}},
        {"evicted again while the tail is awaited",
         Then(Then(FirstPartThenEvicted(), {{0, "cc"}}),
              Then(FirstPartThenEvicted(), {{0, kTailThatPassesAlone}, {0, next}})),
         {"next"}},
        {"the sender that took the buffer is not affected",
         Then(FirstPartThenEvicted(), {{MaxSenderBuffers, Framed("zzz").substr(2)}}),
         {"zzz"},
         true},
    };
    for (const auto& c : cases) {
        Endpoint endpoint;
        for (const auto& arrival : c.arrivals) {
            endpoint.Receive(arrival.sender, arrival.datagram);
        }
        EXPECT_EQ(endpoint.delivered.texts, c.delivered) << c.name;
        EXPECT_LE(endpoint.buffers.Count(), MaxSenderBuffers) << c.name;
        EXPECT_EQ(endpoint.buffers.AwaitsMessageStart(Sender(0)), c.senderZeroAwaitsAStart)
            << c.name;
    }
}

// A thousand senders each with the first part of a message pending, far more than buffers are
// kept: no tail is ever delivered alone, and every sender's next message is.
TEST(SenderBuffers, AThousandSendersWithSplitMessagesDeliverNoTailAlone) {
    constexpr unsigned senders = 1000;
    Endpoint endpoint;
    for (unsigned sender = 0; sender < senders; ++sender) {
        endpoint.Receive(sender, "@@");
    }
    for (unsigned sender = 0; sender < senders; ++sender) {
        endpoint.Receive(sender, kTailThatPassesAlone);
    }
    // Only senders that kept their buffer deliver, and then the whole message.
    const Texts wholeMessages = endpoint.delivered.texts;
    EXPECT_LE(wholeMessages.size(), MaxSenderBuffers);
    EXPECT_EQ(std::count(wholeMessages.begin(), wholeMessages.end(), "@@c"),
              static_cast<std::ptrdiff_t>(wholeMessages.size()));
    endpoint.delivered.texts.clear();
    for (unsigned sender = 0; sender < senders; ++sender) {
        endpoint.Receive(sender, Framed("m"));
    }
    EXPECT_EQ(endpoint.delivered.texts, Texts(senders, "m"));
    EXPECT_LE(endpoint.buffers.Count(), MaxSenderBuffers);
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
