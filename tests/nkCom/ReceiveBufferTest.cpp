/*
 * Tests the way from arriving datagrams to delivered texts. Bytes collect in a ReceiveBuffer
 * across datagrams; a byte with its high bit set ends a message, and the message is delivered
 * without that byte if it matches the checksum of the bytes before it. Most tests drive this
 * through a Receiver and compare its delivered texts, while others call ReceiveBuffer and
 * IsChecksumValid directly.
 */
#include "DatagramFraming.h"
#include "WireFakes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace nkcom {
namespace {

using testing::Framed;
using testing::Receiver;
using Texts = std::vector<std::string>;

struct ReceiveCase {
    const char* name;
    std::vector<std::string> datagrams;
    Texts delivered;
};

TEST(OnReceive, DeliversEveryCompleteValidMessageInOrder) {
    // The checksum byte is 0x80 plus the sum of the text modulo 128. For abc the sum is 97 + 98 +
    // 99 = 294, the remainder 38 or 0x26, and the byte 0xA6; 0xA7 is thus one too high.
    const std::string abc = Framed("abc");
    const std::string badChecksum = "abc\xA7";
    // Stray bytes join the message that follows: zz adds 244, which leaves 116 modulo 128 and
    // breaks the checksum of abc, while @@ adds 128 and leaves it unchanged. The long messages of
    // 0x01 bytes have correct checksums but exceed the 255-byte limit, so they are consumed
    // without a delivery.
    const ReceiveCase cases[] = {
        {"one message", {abc}, {"abc"}},
        {"empty text", {Framed("")}, {""}},
        {"two messages in one datagram", {Framed("one") + Framed("two")}, {"one", "two"}},
        {"split over two datagrams", {"ab", "c\xA6"}, {"abc"}},
        {"checksum alone in the second datagram", {"abc", "\xA6"}, {"abc"}},
        {"bad checksum, then a good message", {badChecksum + abc}, {"abc"}},
        {"zero byte cuts the datagram",
         {std::string("abc\xA6\0zz\x80", 8), Framed("x")},
         {"abc", "x"}},
        {"stray bytes spoil the next message", {"zz", abc}, {}},
        // Stray bytes that add up to a multiple of 128 pass the test and stay in front.
        {"stray bytes summing to 128", {"@@", abc}, {"@@abc"}},
        {"marker bytes stay as they arrived", {Framed("A\xE9")}, {"A\x7Fi"}},
        {"254-byte text", {Framed(std::string(254, 'q'))}, {std::string(254, 'q')}},
        {"datagram above 1023 bytes contributes nothing",
         {std::string(1024, 'a') + "\xE1", abc},
         {"abc"}},
        {"1023-byte datagram is read whole",
         {std::string(1022, '\x01') + static_cast<char>(0x80 | (1022 % 128)), abc},
         {"abc"}},
        // The read limit is exactly 1023 bytes: the last bytes of a 1023-byte datagram begin a
        // message, and a 1024-byte one of stray bytes would spoil the next.
        {"1023-byte datagram ends with the start of a message",
         {std::string(1020, '\x01') + static_cast<char>(0x80 | (1020 % 128)) + "ab", "c\xA6"},
         {"abc"}},
        {"1024-byte datagram contributes nothing", {std::string(1024, 'z'), abc}, {"abc"}},
    };
    for (const auto& c : cases) {
        // A new Receiver for each case keeps bytes left over by one from spoiling the next.
        Receiver receiver;
        receiver.Receive(c.datagrams);
        EXPECT_EQ(receiver.delivered.texts, c.delivered) << c.name;
    }
}

TEST(OnReceive, MessageCutAt255BytesIsDroppedWithoutHarmingTheNext) {
    Receiver receiver;
    const std::string tooLong = Framed(std::string(255, 'q'));
    ASSERT_EQ(tooLong.size(), 256u);
    // The first datagram holds no checksum byte and waits in the buffer; the second brings it. The
    // message then has 256 bytes, and the copy cut at 255 lacks its checksum byte, so it fails the
    // test. All 256 bytes are consumed, which leaves "next" intact.
    receiver.Receive({tooLong.substr(0, 255), tooLong.substr(255), Framed("next")});
    EXPECT_EQ(receiver.delivered.texts, Texts{"next"});
    EXPECT_EQ(receiver.buffer.size(), 0u);
}

TEST(OnReceive, FailedReadStillDeliversWhatTheBufferHolds) {
    Receiver receiver;
    // The message is put straight into the buffer, so the read finds an empty socket and fails,
    // yet delivery must still take place.
    receiver.buffer.AppendDatagram(reinterpret_cast<const std::uint8_t*>("abc\xA6"), 4);
    ReceiveMessages(receiver.buffer, receiver.socket, receiver.delivered); // empty socket
    EXPECT_EQ(receiver.delivered.texts, Texts{"abc"});
}

TEST(OnReceive, StopsDeliveringWhenTheEndpointClosesDuringADelivery) {
    Receiver receiver;
    // Both messages arrive in one datagram, so the second is already in the buffer when the first
    // delivery stops the work.
    receiver.delivered.stopAfter = 1;
    receiver.Receive({Framed("one") + Framed("two")});
    EXPECT_EQ(receiver.delivered.texts, Texts{"one"});
}

TEST(ReceiveBuffer, BytesWithoutAChecksumAreDroppedOncePast65536) {
    Receiver receiver;
    const std::string stray(1000, 'a');
    for (int i = 0; i < 65; ++i) {
        receiver.Receive({stray});
    }
    EXPECT_EQ(receiver.buffer.size(), 65000u);
    receiver.Receive({stray}); // 66,000 bytes: past the limit, so the buffer is emptied
    EXPECT_EQ(receiver.buffer.size(), 0u);
    receiver.Receive({Framed("fresh")});
    // Had any stray bytes stayed, they would stand in front of this text or spoil its checksum.
    EXPECT_EQ(receiver.delivered.texts, Texts{"fresh"});
}

TEST(ReceiveBuffer, ExactlyTheLimitIsKept) {
    Receiver receiver;
    for (int i = 0; i < 64; ++i) {
        receiver.Receive({std::string(1024 - 1, 'a')});
    }
    // The 64 datagrams before hold 64 * 1023 = 65472 bytes, so this one adds the last 64 and
    // reaches 65536, which is not yet past the limit.
    receiver.Receive({std::string(65536 - 64 * 1023, 'a')});
    EXPECT_EQ(receiver.buffer.size(), 65536u);
}

TEST(ReceiveBuffer, ExtractCopiesAtMostTheLimitAndConsumesTheWholeMessage) {
    ReceiveBuffer buffer;
    // The byte 0xC1 does not match the 300 letters, whose checksum would be 0xAC. Extraction looks
    // only for the high bit and leaves the check to IsChecksumValid.
    const std::string message = std::string(300, 'a') + "\xC1" + "b\xE2";
    buffer.AppendDatagram(reinterpret_cast<const std::uint8_t*>(message.data()), message.size());
    std::uint8_t area[MessageAreaSize];
    // The result counts the 255 bytes copied, not the 301 consumed. The area needs one more byte
    // for the zero at index 255.
    EXPECT_EQ(buffer.ExtractMessage(area, MessageLimit, nullptr), 255u);
    EXPECT_EQ(area[255], 0);
    EXPECT_EQ(buffer.ExtractMessage(area, MessageLimit, nullptr), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(area)), "b\xE2");
    EXPECT_EQ(buffer.ExtractMessage(area, MessageLimit, nullptr), 0u);
}

TEST(IsChecksumValid, AcceptsOnlyAFinalMatchingChecksumByte) {
    struct Case {
        const char* copy;
        bool valid;
    };
    // A lone 0x80 is valid as the checksum of an empty text, whose sum is 0. In the last case 0xE5
    // does match the seven digits before it, but a checksum followed by more bytes is refused.
    const Case cases[] = {
        {"abc\xA6", true},
        {"\x80", true},
        {"abc\xA7", false},
        {"abc", false},
        {"abc\xA6x", false},
        {"", false},
        {"0123456789abcdef\xE2", true},
        {"0123456789abcdef\xE3", false},
        {"0123456\xE5"
         "89abcdef",
         false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(
            IsChecksumValid(reinterpret_cast<const std::uint8_t*>(c.copy), std::strlen(c.copy)),
            c.valid)
            << c.copy;
    }
}

} // namespace
} // namespace nkcom
