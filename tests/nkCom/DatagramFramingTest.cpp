/*
 * Checks how a text becomes a framed message and how that message is cut into datagrams. The first
 * tests compare FrameMessage's bytes with literal frames and with the rule that only the closing
 * checksum byte has its top bit set. The SendText tests replace the socket with a sender that
 * records each datagram, then compare sizes, joined bytes and the number of attempts after a
 * failure.
 */
#include "DatagramFraming.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nkcom {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Frame(const std::string& text) {
    FramedMessage framed;
    FrameMessage(text.c_str(), framed);
    return Bytes(framed.data(), framed.data() + framed.size());
}

// Records every datagram; fails the send numbered failAt (counting from 0) when set.
class RecordingSender : public DatagramSender {
public:
    explicit RecordingSender(int failAt = -1) : failAt_(failAt) {}
    long SendDatagram(const std::uint8_t* bytes, std::size_t size) override {
        // The count of datagrams so far is the number of this call. A failed call leaves an empty
        // entry, so the size counts attempts; the default of -1 matches no call.
        if (static_cast<int>(datagrams.size()) == failAt_) {
            datagrams.emplace_back();
            return -1;
        }
        datagrams.emplace_back(bytes, bytes + size);
        return static_cast<long>(size);
    }
    std::vector<Bytes> datagrams;

private:
    int failAt_;
};

struct FrameCase {
    std::string text;
    Bytes framed;
};

// The checksum is the sum of the framed bytes, cut to seven bits, with bit seven set: for "abc",
// 0x61 + 0x62 + 0x63 = 0x126, which gives 0x26 | 0x80 = 0xA6. A byte above 0x80 goes out as the
// marker 0x7F and its low seven bits, so 0xE9 becomes 0x7F 0x69, and the marker counts in the sum.
TEST(FrameMessage, MatchesTheFormatForEveryKindOfByte) {
    const FrameCase cases[] = {
        {"abc", {0x61, 0x62, 0x63, 0xA6}},
        {"\x41\xE9", {0x41, 0x7F, 0x69, 0xA9}},
        {"\x61\xFF\x62", {0x61, 0x62, 0xC3}},
        {"\x7F", {0x7F, 0x7F, 0xFE}},
        {"", {0x80}},
        {"\x81", {0x7F, 0x01, 0x80}},
        {"\xFE", {0x7F, 0x7E, 0xFD}},
        // 0x80 is left out like 0xFF: a marker followed by a zero byte would break the frame.
        {"a\x80"
         "b",
         {0x61, 0x62, 0xC3}},
        {"\x80", {0x80}},
        // Eight bytes and more go through the word-at-a-time path; a word with a byte to mark
        // or to leave out falls back to the byte path, also for a lone 0x7F.
        {"abcdefgh", {0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0xA4}},
        {"abcdefghi", {0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x8D}},
        {std::string(18, 'z'),
         {0x7A, 0x7A, 0x7A, 0x7A, 0x7A, 0x7A, 0x7A, 0x7A, 0x7A, 0x7A, 0x7A, 0x7A, 0x7A, 0x7A, 0x7A,
          0x7A, 0x7A, 0x7A, 0x94}},
        {"abcdefg\x7Fhijklmno",
         {0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x7F, 0x7F, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D,
          0x6E, 0x6F, 0x96}},
        {"abcdefghijklmno\x7F",
         {0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,
          0x7F, 0x7F, 0x96}},
        {"abcdefgh\xE9\xFFijk",
         {0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68, 0x7F, 0x69, 0x69, 0x6A, 0x6B, 0xCA}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Frame(c.text), c.framed) << "text of " << c.text.size() << " bytes";
    }
}

TEST(FrameMessage, OnlyTheChecksumByteHasBitSevenSet) {
    std::string everyByte;
    // Starts at 1 because a zero byte would end the C string.
    for (int b = 1; b < 256; ++b) {
        everyByte.push_back(static_cast<char>(b));
    }
    const Bytes framed = Frame(everyByte);
    for (std::size_t i = 0; i + 1 < framed.size(); ++i) {
        ASSERT_LT(framed[i], 0x80) << "at " << i;
        ASSERT_NE(framed[i], 0) << "at " << i;
    }
    EXPECT_GE(framed.back(), 0x80);
}

// The first frame takes 601 bytes; the second must reset both size and sum, or old bytes would
// remain in it.
TEST(FrameMessage, ReusedStorageGivesTheSameFrameAfterALongerMessage) {
    FramedMessage framed;
    FrameMessage(std::string(600, 'x').c_str(), framed);
    FrameMessage("abc", framed);
    EXPECT_EQ(Bytes(framed.data(), framed.data() + framed.size()), (Bytes{0x61, 0x62, 0x63, 0xA6}));
}

TEST(SendText, SplitsIntoDatagramsOfAtMost255BytesWithTheChecksumLast) {
    struct SplitCase {
        std::size_t textLength;
        std::vector<std::size_t> datagramSizes;
    };
    // The checksum counts towards the size: 254 characters fill one datagram, 255 push the
    // checksum into a second, and 600 give 601 = 255 + 255 + 91.
    const SplitCase cases[] = {
        {0, {1}}, {254, {255}}, {255, {255, 1}}, {509, {255, 255}}, {600, {255, 255, 91}},
    };
    for (const auto& c : cases) {
        RecordingSender sender;
        EXPECT_TRUE(SendText(std::string(c.textLength, 'a').c_str(), sender));
        std::vector<std::size_t> sizes;
        Bytes joined;
        for (const auto& d : sender.datagrams) {
            sizes.push_back(d.size());
            joined.insert(joined.end(), d.begin(), d.end());
        }
        EXPECT_EQ(sizes, c.datagramSizes) << "text of " << c.textLength << " bytes";
        // The pieces joined equal the plain frame, so a datagram carries no header or checksum of
        // its own.
        EXPECT_EQ(joined, Frame(std::string(c.textLength, 'a')));
    }
}

TEST(SendText, StopsAtTheFirstFailedDatagram) {
    RecordingSender failsFirst(0);
    EXPECT_FALSE(SendText(std::string(600, 'a').c_str(), failsFirst));
    EXPECT_EQ(failsFirst.datagrams.size(), 1u);

    // 300 characters frame to 301 bytes, sent as 255 and 46, so call 1 is the last one and its
    // failure must still be reported.
    RecordingSender failsLast(1);
    EXPECT_FALSE(SendText(std::string(300, 'a').c_str(), failsLast));
    EXPECT_EQ(failsLast.datagrams.size(), 2u);
}

} // namespace
} // namespace nkcom
