// The exported endpoint functions of the real library, on loopback sockets.
#include "LoopbackFixture.h"

#include <future>
#include <thread>

namespace nkcom::testing {
namespace {

using Texts = std::vector<std::string>;

class Endpoint : public LoopbackTest {};

Texts FollowedByEmptyTexts(const char* first, std::size_t count) {
    Texts texts(count + 1);
    texts[0] = first;
    return texts;
}

TEST_F(Endpoint, DeliversItsOwnBroadcastToTheWindow) {
    NKCOM_init(window, DeliveryMessage, LoopbackBroadcast, port);
    NKCOM_send("abc");
    NKCOM_send("");
    RunUntilDelivered(recorder, 2);
    EXPECT_EQ(recorder.texts, (Texts{"abc", ""}));
    EXPECT_TRUE(boxes.texts.empty());
}

struct ReceiveCase {
    const char* name;
    std::vector<std::string> datagrams;
    Texts expected;
};

// Each case leaves the receive buffer empty.
std::vector<ReceiveCase> ReceiveCases() {
    const std::string abc = Framed("abc");
    return {
        {"two messages in one datagram", {Framed("one") + Framed("two")}, {"one", "two"}},
        {"one message over two datagrams", {abc.substr(0, 2), abc.substr(2)}, {"abc"}},
        {"bad checksum, then a good message in the same datagram",
         {"bad" + std::string(1, '\xA0') + Framed("good")},
         {"good"}},
        // Framed("") is the single checksum byte 0x80, a complete message of the empty text.
        {"a datagram of 1024 bytes contributes nothing",
         {abc + std::string(1020, '\x80'), Framed("after")},
         {"after"}},
        {"a datagram of 1023 bytes is read whole",
         {abc + std::string(1019, '\x80')},
         FollowedByEmptyTexts("abc", 1019)},
    };
}

TEST_F(Endpoint, ReceivePathCutsChecksAndDropsAsTheFramingRequires) {
    NKCOM_init(window, DeliveryMessage, LoopbackBroadcast, port);
    RawSocket sender;
    for (const auto& c : ReceiveCases()) {
        recorder.texts.clear();
        for (const std::string& datagram : c.datagrams) {
            sender.SendTo(datagram, port);
        }
        // Each case ends with a message of its own datagram, so the run ends when the case's
        // datagrams were all read.
        sender.SendTo(Framed("end"), port);
        RunUntilDelivered(recorder, c.expected.size() + 1);
        Texts expected = c.expected;
        expected.push_back("end");
        EXPECT_EQ(recorder.texts, expected) << c.name;
    }
}

TEST_F(Endpoint, BurstOfDatagramsIsDeliveredInOrderWithNothingLost) {
    // All cases four times over, sent before the loop runs: the endpoint finds them all waiting
    // at its first notification, more than a batch of them.
    NKCOM_init(window, DeliveryMessage, LoopbackBroadcast, port);
    RawSocket sender;
    Texts expected;
    for (int round = 0; round < 4; ++round) {
        for (const auto& c : ReceiveCases()) {
            for (const std::string& datagram : c.datagrams) {
                sender.SendTo(datagram, port);
            }
            expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        }
    }
    sender.SendTo(Framed("end"), port);
    expected.push_back("end");
    RunUntilDelivered(recorder, expected.size());
    EXPECT_EQ(recorder.texts, expected);
}

// Another program on the port sends bytes that never end in a checksum byte, before and in
// the middle of each of the peer's messages: they wait in that program's own buffer.
TEST_F(Endpoint, StrayBytesOfOneSenderCostAnotherSenderNoMessage) {
    NKCOM_init(window, DeliveryMessage, LoopbackBroadcast, port);
    RawSocket peer;
    RawSocket stray;
    Texts expected;
    for (int i = 0; i < 100; ++i) {
        const std::string text = "message " + std::to_string(i);
        const std::string framed = Framed(text.c_str());
        stray.SendTo("z", port);
        peer.SendTo(framed.substr(0, 3), port);
        stray.SendTo("z", port);
        peer.SendTo(framed.substr(3), port);
        expected.push_back(text);
        // A few at a time, so that the socket's receive buffer never overflows; a batch that is
        // not delivered ends the test, rather than each later batch waiting in vain.
        if (i % 10 == 9) {
            RunUntilDelivered(recorder, expected.size());
            ASSERT_EQ(recorder.texts, expected) << "after message " << i;
        }
    }
}

TEST_F(Endpoint, InitTwiceOnTheSamePortReplacesTheEndpoint) {
    NKCOM_init(window, DeliveryMessage, LoopbackBroadcast, port);
    NKCOM_init(window, DeliveryMessage, LoopbackBroadcast, port);
    NKCOM_send("again");
    RunUntilDelivered(recorder, 1);
    EXPECT_EQ(recorder.texts, Texts{"again"});
    EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(Endpoint, TakenPortWithoutSharingShowsTheErrorWithItsNumber) {
    RawSocket exclusive(port, /*shared=*/false);
    ASSERT_TRUE(exclusive.bound());
    NKCOM_init(window, DeliveryMessage, LoopbackBroadcast, port);
    EXPECT_EQ(boxes.texts, Texts{"Error opening UDP socket\n#" + std::to_string(EADDRINUSE)});
}

TEST_F(Endpoint, SendsWithoutAnOpenEndpointOrWithNullTextDoNothing) {
    RawSocket watcher(port);
    ASSERT_TRUE(watcher.bound());
    NKCOM_close();
    NKCOM_send("before init");
    NKCOM_close();
    NKCOM_close();
    NKCOM_send("after close");
    {
        const unsigned takenPort = FreeUdpPort();
        RawSocket exclusive(takenPort, /*shared=*/false);
        NKCOM_init(window, DeliveryMessage, LoopbackBroadcast, takenPort);
        ASSERT_EQ(boxes.texts.size(), 1u);
    }
    NKCOM_send("after a failed init");
    NKCOM_init(window, DeliveryMessage, "no-such-host.invalid", port);
    EXPECT_EQ(boxes.texts.size(), 1u); // the address is not resolved at init
    NKCOM_send("to an unknown host");
    NKCOM_init(window, DeliveryMessage, LoopbackBroadcast, port);
    NKCOM_send(nullptr);
    NKCOM_send("first that goes out");
    EXPECT_EQ(watcher.Receive(), Framed("first that goes out"));
}

// The endpoint runs on the thread that called NKCOM_init; a window of another thread gets every
// message on its own thread, through its queue, in the order received.
TEST_F(Endpoint, AWindowOfAnotherThreadReceivesOnItsOwnThreadInOrder) {
    constexpr int kCount = 40;
    std::promise<NkWindow*> made;
    std::vector<std::thread::id> threads;
    DeliveryRecorder other;
    other.onDelivery = [&](const std::string&) { threads.push_back(std::this_thread::get_id()); };
    std::thread owner([&] {
        NkWindow* target = nkmsg::CreateTarget(other);
        made.set_value(target);
        RunUntilDelivered(other, kCount);
        nkmsg::DestroyTarget(target);
        // Tells the test's thread that this one has seen everything.
        nkmsg::PostTextMessage(window, DeliveryMessage, 0, "seen");
    });
    NkWindow* otherWindow = made.get_future().get();
    const std::thread::id ownerId = owner.get_id();

    NKCOM_init(otherWindow, DeliveryMessage, LoopbackBroadcast, port);
    Texts sent;
    for (int i = 0; i < kCount; ++i) {
        sent.push_back("message " + std::to_string(i));
        NKCOM_send(sent.back().c_str());
    }
    RunUntilDelivered(recorder, 1); // the endpoint's socket is watched by this thread's loop
    owner.join();
    EXPECT_EQ(recorder.texts, Texts{"seen"});
    EXPECT_EQ(other.texts, sent);
    EXPECT_EQ(threads, std::vector<std::thread::id>(kCount, ownerId));
}

TEST_F(Endpoint, CloseDuringADeliveryEndsTheDeliveries) {
    NKCOM_init(window, DeliveryMessage, LoopbackBroadcast, port);
    recorder.onDelivery = [](const std::string&) {
        NKCOM_close();
        nkmsg::Quit(0);
    };
    RawSocket sender;
    sender.SendTo(Framed("one") + Framed("two"), port);
    RunUntilDelivered(recorder, 2);
    EXPECT_EQ(recorder.texts, Texts{"one"});
}

TEST_F(Endpoint, InitDuringADeliveryLeavesTheNewEndpointWorking) {
    NKCOM_init(window, DeliveryMessage, LoopbackBroadcast, port);
    recorder.onDelivery = [this](const std::string& text) {
        if (text == "one") {
            NKCOM_init(window, DeliveryMessage, LoopbackBroadcast, port);
            NKCOM_send("three");
        }
    };
    RawSocket sender;
    sender.SendTo(Framed("one") + Framed("two"), port);
    RunUntilDelivered(recorder, 2);
    // "two" was in the old endpoint's buffer and is gone with it.
    EXPECT_EQ(recorder.texts, (Texts{"one", "three"}));
}

} // namespace
} // namespace nkcom::testing
