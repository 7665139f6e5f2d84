// The receive path fed with a sequence of datagrams. Input: each datagram is a length byte and
// that many bytes. The length byte 255 stands for a datagram of 1023 bytes (the read limit) and
// 254 for one of 1030 (over it), made of the next byte with bit 7 cleared and ending in that
// byte itself: a long run of stray bytes that ends a message when the byte has bit 7 set. (A
// run made of checksum bytes would be a thousand one-byte messages, which short datagrams
// reach as well, at a thousandth of the cost.) An input ends at its 71st run: 65 runs take the
// buffer past its 65,536-byte limit already, and more would only make the input dearer.
// Checks what every receiver relies on: delivered texts are at most 254 bytes below 0x80, and
// the buffer stays bounded.
#include <cstddef>
#include <cstdint>

#include "MessageReceiver.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t OverReadLimit = nkcom::MaxReadBytes + 7;
constexpr unsigned MaxRuns = 70;

// Hands the next datagram over as a socket would: from the input itself, or from the run.
class FuzzDatagram : public nkcom::DatagramSource {
public:
    void Next(const std::uint8_t* bytes, std::size_t size) {
        bytes_ = bytes;
        size_ = size;
    }
    void NextRun(std::size_t size, std::uint8_t last) {
        // Runs of one byte often follow each other; the area is filled again only for another.
        if (last != runLast_ || size != runSize_) {
            std::memset(run_, last & 0x7F, size - 1);
            run_[size - 1] = last;
            runLast_ = last;
            runSize_ = size;
        }
        Next(run_, size);
    }
    long ReceiveDatagram(std::uint8_t* area, std::size_t capacity) override {
        if (size_ > capacity) {
            return -1;
        }
        std::memcpy(area, bytes_, size_);
        return static_cast<long>(size_);
    }

private:
    const std::uint8_t* bytes_ = nullptr;
    std::size_t size_ = 0;
    std::uint8_t run_[OverReadLimit];
    std::uint8_t runLast_ = 0;
    std::size_t runSize_ = 0;
};

class CheckedDelivery : public nkcom::MessageDelivery {
public:
    bool DeliverMessage(const char* text) override {
        const std::size_t length = std::strlen(text);
        if (length > nkcom::MessageLimit - 1) {
            std::abort();
        }
        for (std::size_t i = 0; i < length; ++i) {
            if (static_cast<unsigned char>(text[i]) >= 0x80) {
                std::abort();
            }
        }
        return true;
    }
};

// One buffer for all inputs, emptied for each: it keeps its storage, so an input costs no
// allocation (under the address sanitizer each one is fresh, filled and faulted-in memory).
nkcom::ReceiveBuffer buffer;
FuzzDatagram datagrams;
CheckedDelivery delivery;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    buffer.Clear();
    std::size_t at = 0;
    unsigned runs = 0;
    while (at < size) {
        const std::uint8_t length = data[at++];
        if (length >= 254) {
            if (++runs > MaxRuns) {
                break;
            }
            const std::uint8_t last = at < size ? data[at++] : 'a';
            datagrams.NextRun(length == 255 ? nkcom::MaxReadBytes : OverReadLimit, last);
        } else {
            const std::size_t taken = std::min<std::size_t>(length, size - at);
            datagrams.Next(data + at, taken);
            at += taken;
        }
        nkcom::ReceiveMessages(buffer, datagrams, delivery);
        if (buffer.size() > nkcom::MaxBytesWithoutChecksum) {
            std::abort();
        }
    }
    return 0;
}
