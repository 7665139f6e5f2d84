/*
 * Turns a text into its framed bytes and hands them to a sender in pieces. SendText frames into a
 * per-thread buffer, then walks that buffer, so the bytes must stay untouched until its last send
 * returns.
 */
#include "DatagramFraming.h"

#include "ByteLanes.h"

#include <cstring>

namespace nkcom {

void FrameMessage(const char* text, FramedMessage& framed) {
    const auto* in = reinterpret_cast<const std::uint8_t*>(text);
    const std::size_t length = std::strlen(text);
    // Each text byte gives at most two body bytes, and one checksum byte follows.
    const std::size_t worstCase = 2 * length + 1;
    if (framed.storage_.size() < worstCase) {
        framed.storage_.resize(worstCase);
    }
    std::uint8_t* out = framed.storage_.data();
    std::size_t count = 0;
    unsigned sum = 0;
    std::size_t i = 0;
    // Runs of plain bytes, the bulk of every message, go eight at a time.
    for (; i + 8 <= length; i += 8) {
        const std::uint64_t word = lanes::Load(in + i);
        // The byte loop takes over from this word to the end of the text, since i and count still
        // stand before it.
        if (lanes::AnyAtLeast0x7F(word)) {
            break;
        }
        std::memcpy(out + count, &word, sizeof word);
        count += sizeof word;
        sum += lanes::SumOfBytes(word);
    }
    for (; i < length; ++i) {
        const std::uint8_t byte = in[i];
        if (byte < MarkerByte) {
            out[count++] = byte;
            sum += byte;
        } else if (byte != 0xFF && byte != 0x80) {
            // 0x7F itself is escaped too, as 7F 7F. Text 41 E9 becomes 41 7F 69, sum 0x129,
            // checksum A9.
            const auto low = static_cast<std::uint8_t>(byte & 0x7F);
            out[count++] = MarkerByte;
            out[count++] = low;
            sum += MarkerByte + low;
        }
    }
    out[count++] = ChecksumOfSum(sum);
    framed.size_ = count;
}

bool SendText(const char* text, DatagramSender& sender) {
    thread_local FramedMessage framed;
    FrameMessage(text, framed);
    const std::uint8_t* next = framed.data();
    std::size_t remaining = framed.size();
    // Strictly greater, so 255 bytes go out whole and 256 as 255 and 1; the last datagram is never
    // empty, as even an empty text frames to 0x80.
    while (remaining > MaxDatagramPayload) {
        if (sender.SendDatagram(next, MaxDatagramPayload) <= 0) {
            return false;
        }
        next += MaxDatagramPayload;
        remaining -= MaxDatagramPayload;
    }
    return sender.SendDatagram(next, remaining) > 0;
}

} // namespace nkcom
